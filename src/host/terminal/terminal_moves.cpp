#include "host/terminal/terminal_moves.hpp"

namespace briq {

namespace {

// CSI n X, with n left out when it is 1 (the default of every relative move).
std::string relative(int n, char command) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    return s + command;
}

// CUP with each parameter left out when it is 1: CSI H, CSI r H, CSI ; c H, CSI r ; c H.
std::string absolute(CursorPlace to) {
    std::string s = "\x1b[";
    if (to.row != 1) s += std::to_string(to.row);
    if (to.column != 1) s += ';' + std::to_string(to.column);
    return s + 'H';
}

void keepShorter(std::optional<std::string>& best, std::string candidate) {
    if (!best || candidate.size() < best->size()) best = std::move(candidate);
}

// Along the row, from one column to another; nothing when the ways allow none.
std::optional<std::string> horizontal(int from, int to, const MoveWays& ways) {
    if (from == to) return std::string();
    std::optional<std::string> best;
    if (ways.relative) keepShorter(best, relative(to > from ? to - from : from - to, to > from ? 'C' : 'D'));
    if (ways.backspace && to < from) keepShorter(best, std::string(static_cast<std::size_t>(from - to), '\b'));
    if (ways.columnAddress) keepShorter(best, to == 1 ? "\x1b[G" : "\x1b[" + std::to_string(to) + 'G');
    if (ways.carriageReturn) {
        if (to == 1) keepShorter(best, "\r");
        else if (ways.relative) keepShorter(best, "\r" + relative(to - 1, 'C'));
    }
    return best;
}

// Up or down the column.
std::optional<std::string> vertical(int from, int to, const MoveWays& ways) {
    if (from == to) return std::string();
    std::optional<std::string> best;
    if (ways.relative) keepShorter(best, relative(to > from ? to - from : from - to, to > from ? 'B' : 'A'));
    if (ways.lineFeed && to > from) keepShorter(best, std::string(static_cast<std::size_t>(to - from), '\n'));
    return best;
}

}  // namespace

MoveWays moveWaysOf(const TerminalCapabilities& caps) {
    return MoveWays{caps.cursorAddressing, caps.relativeMoves, caps.columnAddress,
                    caps.backspaceLeft,    caps.carriageReturn, caps.lineFeedDown};
}

std::string cursorMove(const std::optional<CursorPlace>& from, CursorPlace to,
                       const MoveWays& ways) {
    if (from && *from == to) return {};
    std::optional<std::string> best;
    if (ways.absolute || !from) keepShorter(best, absolute(to));
    if (from) {
        std::optional<std::string> down = vertical(from->row, to.row, ways);
        std::optional<std::string> across = horizontal(from->column, to.column, ways);
        if (down && across) keepShorter(best, *down + *across);
    }
    return best.value_or(absolute(to));
}

}  // namespace briq
