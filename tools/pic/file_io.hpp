#pragma once
// Whole-file reading and writing for the tool. Failures throw std::runtime_error with the
// file's name and the system's reason.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace briq::pic {

// Refuses files larger than any art (a device such as /dev/zero would never end).
std::vector<std::uint8_t> readWholeFile(const std::string& path);

// Writes a temporary file beside `path` and renames it over `path`, so that `path` is either
// the old file or the complete new one, never a part.
void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// What follows the last dot of a file's name ("ANS" of "art/logo.ANS"); nothing when the
// name's last part has no dot. The formats are told by it.
inline std::optional<std::string_view> fileNameEnding(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) {
        return std::nullopt;
    }
    return name.substr(dot + 1);
}

}  // namespace briq::pic
