#pragma once
// What the terminal shows, as far as the bytes sent to it tell: each cell's glyph and
// colours, the pen it writes with, the cursor's place, and the cursor modes. Whatever was
// never sent, or cannot be trusted any more, is unknown, so the next paint sets it.

#include <array>
#include <cstdint>
#include <optional>

#include "console/text_screen.hpp"
#include "host/terminal/terminal_moves.hpp"
#include "host/terminal/terminal_pen.hpp"

namespace briq {

// A glyph that is never sent: a cell holding it differs from every page cell.
inline constexpr char32_t kUnknownGlyph = 0;

struct SentCell {
    char32_t glyph = kUnknownGlyph;
    Pen pen;
};

enum class CursorVisibility : std::uint8_t { unknown, shown, hidden };
enum class CursorLook : std::uint8_t { unknown, underline, block };

struct SentTerminal {
    std::array<SentCell, TextScreen::kRows * TextScreen::kColumns> cells{};
    std::optional<Pen> pen;
    std::optional<CursorPlace> cursor;
    // After a glyph in the last column of a terminal that wraps, the cursor is unknown to
    // moves (it waits there, or went on at once), but the next glyph lands at the next row's
    // start either way.
    std::optional<CursorPlace> wrapsTo;
    CursorVisibility visibility = CursorVisibility::unknown;
    CursorLook shape = CursorLook::unknown;
    int outsideBackground = Pen::kOwnColour;  // what an erase left beyond the page's edges

    SentCell& at(int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)];
    }
    const SentCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)];
    }

    // One row's cells with the pen and the cursor: what a painter that tries several ways
    // of painting a row puts back before the next try.
    struct RowState {
        int row;
        std::array<SentCell, TextScreen::kColumns> cells;
        std::optional<Pen> pen;
        std::optional<CursorPlace> cursor;
        std::optional<CursorPlace> wrapsTo;
    };
    RowState saveRow(int row) const;
    void restoreRow(const RowState& state);

    // The cursor now at `place` (or unknown), no wrap waiting.
    void placeCursor(std::optional<CursorPlace> place) {
        cursor = place;
        wrapsTo.reset();
    }
};

}  // namespace briq
