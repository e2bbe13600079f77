#pragma once
// A caller whose terminal shows no ANSI graphics cannot see the form: instead of a screen of
// escape sequences they get a few plain lines that say so.

#include <string_view>

namespace briq {

// Plain ASCII, no escape sequence and no byte above 127, CR LF line ends.
std::string_view asciiCallerLines();

// Sends the lines to `fd` (the caller's terminal or socket, or standard output), waiting a
// moment at most for a terminal that takes nothing; false when they could not be sent.
bool tellAsciiCaller(int fd);

}  // namespace briq
