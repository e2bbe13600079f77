/*
 * Turns the page's character and attribute bytes into glyphs and pens, redoing only the rows whose
 * stamp differs from the one kept at the last update. The looks stay stored between calls, and the
 * count of visible glyphs reads them, not the screen, so an update has to come first. The stamps
 * know nothing of the `utf8` choice: after it changes, unchanged rows keep their old glyphs until
 * `forget` is called.
 */
#include "host/page_looks.hpp"

#include <algorithm>

#include "host/terminal_glyphs.hpp"

namespace briq {

namespace {

// Every byte's glyph and every attribute's pen, worked out once: the rows that changed are
// looked at again on every present, which happens on every key.
struct LookTables {
    std::array<char32_t, 256> glyphs{};
    std::array<Pen, 256> pens{};
    explicit LookTables(bool utf8) {
        for (int b = 0; b < 256; ++b) {
            glyphs[static_cast<std::size_t>(b)] = sentGlyph(static_cast<std::uint8_t>(b), utf8);
            pens[static_cast<std::size_t>(b)] = penOf(static_cast<std::uint8_t>(b));
        }
    }
};

}  // namespace

RowMask PageLooks::update(const TextScreen& screen, bool utf8) {
    RowMask rows = allRows();
    if (stamps_) {
        for (std::size_t row = 0; row < rows.size(); ++row)
            rows[row] = screen.rowStamp(static_cast<int>(row) + 1) != (*stamps_)[row];
    }
    static const LookTables utf8Tables(true);
    static const LookTables rawTables(false);
    const LookTables& tables = utf8 ? utf8Tables : rawTables;
    auto page = screen.page();
    stamps_.emplace();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        (*stamps_)[row] = screen.rowStamp(static_cast<int>(row) + 1);
        if (!rows[row]) continue;
        // A cell is two bytes, character then attribute: cell 5 is bytes 10 and 11.
        for (std::size_t i = row * TextScreen::kColumns; i < (row + 1) * TextScreen::kColumns; ++i)
            looks_[i] = Look{tables.glyphs[page[2 * i]], tables.pens[page[2 * i + 1]]};
    }
    return rows;
}

bool PageLooks::holdsGlyphs(TerminalSize size, std::size_t enough) const {
    std::size_t count = 0;
    for (int row = 1; row <= std::min(size.rows, TextScreen::kRows); ++row) {
        for (int column = 1; column <= std::min(size.columns, TextScreen::kColumns); ++column) {
            // Tested before each cell, so an `enough` of 0 is met at once.
            if (count >= enough) return true;
            if (!at(row, column).blank()) ++count;
        }
    }
    return count >= enough;
}

}  // namespace briq
