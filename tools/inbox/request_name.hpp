#pragma once
// The names in an archive folder: which are requests, the files kept beside a request, and
// the time a request's name was stamped with.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace briq::inbox {

// A stored request: not hidden (writers keep their temporary files hidden until they are
// whole) and ending in .REQ, in any letter case.
bool isRequestName(std::string_view name);

// The name of the file beside a request that holds more about it: its caller (".CALLER",
// written by the form) or its state (".STATE", written by the inbox).
std::string besideName(std::string_view requestName, std::string_view ending);
inline constexpr std::string_view kCallerEnding = ".CALLER";
inline constexpr std::string_view kStateEnding = ".STATE";

// The UTC time a name begins with, as the form stamps its copies (20261223-232501-123456-...),
// or nothing when it does not begin with a valid one.
std::optional<std::timespec> stampedTime(std::string_view name);

}  // namespace briq::inbox
