#pragma once
// The one field of an entered line: leading blanks skipped, an optional quoted form, a comma
// or anything after the field makes the line malformed.

#include <optional>
#include <string>
#include <string_view>

namespace briq {

// The field as a part of the line, or nothing when the line is malformed and has to be
// entered again.
std::optional<std::string_view> fieldOf(std::string_view line);

// The field copied out of the line.
std::optional<std::string> takeField(std::string_view line);

}  // namespace briq
