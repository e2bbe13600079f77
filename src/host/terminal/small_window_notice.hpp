#pragma once
// A window too small for the page: in its place, one centred line that says what the form
// needs and what the window is, until the window is big enough again.

#include <string>

#include "host/terminal/terminal_capabilities.hpp"

namespace briq {

// Fewer than 80 columns or 24 rows. With 24 rows only row 25 is missing, which holds nothing
// but the function-key line, so such a window (a common default) still shows the page.
inline bool tooSmallForPage(TerminalSize size) { return size.rows < 24 || size.columns < 80; }

// The bytes that show the notice on a terminal taken over: the screen erased in the
// terminal's own colours, then the line in the middle of the window, shortened to fit.
// They leave the pen at the terminal's own colours and the cursor on the notice's row.
std::string smallWindowNotice(TerminalSize size);

}  // namespace briq
