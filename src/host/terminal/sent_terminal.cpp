/*
 * Saves and restores one row with the pen and cursor, so that a trial paint can be undone as long
 * as it wrote cells of that row only.
 */
#include "host/terminal/sent_terminal.hpp"

namespace briq {

SentTerminal::RowState SentTerminal::saveRow(int row) const {
    RowState state{row, {}, pen, cursor, wrapsTo};
    for (int column = 1; column <= TextScreen::kColumns; ++column)
        state.cells[static_cast<std::size_t>(column - 1)] = at(row, column);
    return state;
}

void SentTerminal::restoreRow(const RowState& state) {
    for (int column = 1; column <= TextScreen::kColumns; ++column)
        at(state.row, column) = state.cells[static_cast<std::size_t>(column - 1)];
    pen = state.pen;
    cursor = state.cursor;
    wrapsTo = state.wrapsTo;
}

}  // namespace briq
