#pragma once
// Writes that cannot wait for an event loop: a line to the service's log, a message to the
// page.

#include <string_view>

namespace web_caller {

// All of `text` to `fd`, waiting a while for room when `fd` is non-blocking; what cannot be
// written is dropped (the caller is gone).
void say(int fd, std::string_view text);

// `text` to the page (standard output) as one message.
void sayToPage(std::string_view text);

}  // namespace web_caller
