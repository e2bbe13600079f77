#pragma once
// The page as the terminal must show it: each cell's glyph as sent (UTF-8 or raw code page
// 437) and its pen (none on a terminal without colours). Kept cell by cell as the page changes, so that a present after a key
// looks again only at the cells the key wrote: a key is answered in the time a few cells
// take, not a row's or the page's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/text_screen.hpp"
#include "host/terminal/terminal_capabilities.hpp"
#include "host/terminal/terminal_pen.hpp"

namespace briq {

// What a page cell looks like on the terminal.
struct Look {
    char32_t glyph;
    Pen pen;
    bool blank() const { return glyph == U' '; }
};

// The columns of a row that changed: none, or `first` to `last`.
struct ColumnSpan {
    int first = 1;
    int last = 0;
    bool empty() const { return last < first; }
};

// The changed columns of each page row (row 1 at index 0).
using RowSpans = std::array<ColumnSpan, TextScreen::kRows>;

constexpr RowSpans wholeRows() {
    RowSpans rows{};
    rows.fill(ColumnSpan{1, TextScreen::kColumns});
    return rows;
}

class PageLooks {
public:
    // Brings the looks in line with the page, and says which cells changed since the last
    // update (every cell on the first, and after `forget`). Without `colours` every cell is
    // shown in the terminal's own colours.
    RowSpans update(const TextScreen& screen, bool utf8, bool colours = true);
    void forget() { stamps_.reset(); }

    const Look& at(int row, int column) const {
        return looks_[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)];
    }

    // Whether the part of the page a terminal of `size` shows holds at least `enough`
    // glyphs (counting stops there).
    bool holdsGlyphs(TerminalSize size, std::size_t enough) const;

private:
    std::array<Look, TextScreen::kRows * TextScreen::kColumns> looks_{};
    // The page bytes the looks were made from, and their rows' stamps: a row whose stamp is
    // the same again holds the same bytes and needs no look; in one that was written, only
    // the cells whose bytes differ need one.
    std::array<std::uint8_t, TextScreen::kPageBytes> madeFrom_{};
    std::optional<std::array<std::uint64_t, TextScreen::kRows>> stamps_;
};

}  // namespace briq
