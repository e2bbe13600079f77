#pragma once
// What goes to the page. websocketd runs the caller in its text mode, where it makes one
// message of every line the caller writes; its binary mode would read each caller through a
// buffer of 10 MB of its own, 2 GB of memory touched at 200 callers for a few kilobytes each.
// So a burst of the terminal's bytes goes as one line of base64, which the page decodes.

#include <string>
#include <string_view>

namespace web_caller {

// `bytes` in base64 (RFC 4648, with padding), ended by a newline.
std::string pageLine(std::string_view bytes);

}  // namespace web_caller
