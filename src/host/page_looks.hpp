#pragma once
// The page as the terminal must show it: each cell's glyph as sent (UTF-8 or raw code page
// 437) and its pen. Kept row by row as the page's rows change, so that a present after a
// key looks again only at the rows the key wrote.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/text_screen.hpp"
#include "host/terminal_capabilities.hpp"
#include "host/terminal_pen.hpp"

namespace briq {

// What a page cell looks like on the terminal.
struct Look {
    char32_t glyph;
    Pen pen;
    bool blank() const { return glyph == U' '; }
};

// The page rows (row 1 at index 0) that something applies to.
using RowMask = std::array<bool, TextScreen::kRows>;

constexpr RowMask allRows() {
    RowMask rows{};
    rows.fill(true);
    return rows;
}

class PageLooks {
public:
    // Brings the looks in line with the page, and says which rows changed since the last
    // update (every row on the first, and after `forget`).
    RowMask update(const TextScreen& screen, bool utf8);
    void forget() { stamps_.reset(); }

    const Look& at(int row, int column) const {
        return looks_[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)];
    }

    // Whether the part of the page a terminal of `size` shows holds at least `enough`
    // glyphs (counting stops there).
    bool holdsGlyphs(TerminalSize size, std::size_t enough) const;

private:
    std::array<Look, TextScreen::kRows * TextScreen::kColumns> looks_{};
    // The stamps of the page rows the looks were made from: a row whose stamp is the same
    // again holds the same bytes and needs no look.
    std::optional<std::array<std::uint64_t, TextScreen::kRows>> stamps_;
};

}  // namespace briq
