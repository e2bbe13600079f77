#pragma once
// Whole-file reading and writing for the tool. Failures throw std::runtime_error with the
// file's name and the system's reason.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace briq::pic {

// Refuses files larger than any art (a device such as /dev/zero would never end).
std::vector<std::uint8_t> readWholeFile(const std::string& path);

// Writes a temporary file beside `path` and renames it over `path`, so that `path` is either
// the old file or the complete new one, never a part.
void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace briq::pic
