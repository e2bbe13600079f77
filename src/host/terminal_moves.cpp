/*
 * Builds every candidate move as a string and keeps the one with the fewest bytes; it sends and
 * remembers nothing, so the result is only as right as the `from` it is given.
 */
#include "host/terminal_moves.hpp"

namespace briq {

namespace {

// CSI n X, with n left out when it is 1 (the default of every relative move).
std::string relative(int n, char command) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    return s + command;
}

std::string absolute(CursorPlace to) {
    // CUP's row and column both default to 1, so either can be dropped.
    if (to.row == 1 && to.column == 1) return "\x1b[H";
    if (to.column == 1) return "\x1b[" + std::to_string(to.row) + "H";
    return "\x1b[" + std::to_string(to.row) + ';' + std::to_string(to.column) + "H";
}

std::string horizontal(int from, int to) {
    if (to > from) return relative(to - from, 'C');
    if (to < from) return relative(from - to, 'D');
    return {};
}

std::string vertical(int from, int to) {
    if (to > from) return relative(to - from, 'B');
    if (to < from) return relative(from - to, 'A');
    return {};
}

}  // namespace

std::string cursorMove(const std::optional<CursorPlace>& from, CursorPlace to) {
    if (!from) return absolute(to);
    if (*from == to) return {};
    const CursorPlace f = *from;
    std::string best = absolute(to);
    auto consider = [&best](std::string s) {
        // A tie keeps the earlier candidate, so the absolute move wins at equal length.
        if (s.size() < best.size()) best = std::move(s);
    };
    consider(vertical(f.row, to.row) + horizontal(f.column, to.column));
    consider("\r" + vertical(f.row, to.row) + horizontal(1, to.column));
    if (to.row > f.row) {
        // From row 3, column 40 to row 5, column 1 this gives CR LF LF, 3 bytes against 4 for
        // ESC[5H.
        std::string lines(static_cast<std::size_t>(to.row - f.row), '\n');
        consider("\r" + lines + horizontal(1, to.column));
    }
    return best;
}

}  // namespace briq
