#include "host/terminal/small_window_notice.hpp"

#include <algorithm>

namespace briq {

namespace {

std::string sizeText(int columns, int rows) {
    return std::to_string(columns) + "x" + std::to_string(rows);
}

// The whole sentence where it fits, else its gist, else as much of that as fits.
std::string noticeLine(TerminalSize size) {
    const std::string now = sizeText(size.columns, size.rows);
    const std::string full = "The form needs 80x25; this window is " + now;
    if (static_cast<int>(full.size()) <= size.columns) return full;
    const std::string gist = "Needs 80x25, is " + now;
    return gist.substr(0, static_cast<std::size_t>(std::max(size.columns, 1)));
}

}  // namespace

std::string smallWindowNotice(TerminalSize size) {
    const std::string line = noticeLine(size);
    const int row = (std::max(size.rows, 1) + 1) / 2;
    const int column = std::max(1, (size.columns - static_cast<int>(line.size())) / 2 + 1);
    // The terminal's own colours first, so that the erase leaves its own background.
    return "\x1b[m\x1b[2J\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + line;
}

}  // namespace briq
