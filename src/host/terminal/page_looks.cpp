/*
 * Turns the page's byte pairs into glyphs and pens, redoing only what changed since the last call.
 * A row's stamp is compared first; if it moved, the row's bytes are compared with the copy kept
 * from last time, and the cells from the first difference to the last are looked up again in
 * tables. The spans returned tell the painter where to look.
 */
#include "host/terminal/page_looks.hpp"

#include <algorithm>
#include <cstring>

#include "host/terminal/terminal_glyphs.hpp"

namespace briq {

namespace {

// Every byte's glyph and every attribute's pen, worked out once: the cells that changed are
// looked at again on every present, which happens on every key.
struct LookTables {
    std::array<char32_t, 256> glyphs{};
    std::array<Pen, 256> pens{};
    LookTables(bool utf8, bool colours) {
        const PenDialect dialect{colours ? ColourForm::sixteen : ColourForm::none};
        for (int b = 0; b < 256; ++b) {
            glyphs[static_cast<std::size_t>(b)] = sentGlyph(static_cast<std::uint8_t>(b), utf8);
            pens[static_cast<std::size_t>(b)] = shownPenOf(static_cast<std::uint8_t>(b), dialect);
        }
    }
};

// Two bytes a cell, glyph then attribute; a row must be whole words because the scans below step
// by words.
constexpr std::size_t kRowBytes = 2 * TextScreen::kColumns;
constexpr std::size_t kWord = sizeof(std::uint64_t);
static_assert(kRowBytes % kWord == 0);

// Copying reads a word at any address, with no need for alignment.
std::uint64_t wordAt(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, kWord);
    return word;
}

// The cells of a row whose bytes differ between `now` and `before`, compared a word at a
// time from either end.
ColumnSpan differingCells(const std::uint8_t* now, const std::uint8_t* before) {
    std::size_t from = 0;
    while (from < kRowBytes && wordAt(now + from) == wordAt(before + from)) from += kWord;
    // Past this point some word differs, which is what stops the three unbounded loops below.
    if (from == kRowBytes) return {};
    std::size_t to = kRowBytes;
    while (wordAt(now + to - kWord) == wordAt(before + to - kWord)) to -= kWord;
    while (now[from] == before[from]) ++from;
    while (now[to - 1] == before[to - 1]) --to;
    // If only byte 7 differs, `from` is 7 and `to` is 8, so both ends give column 4.
    return {static_cast<int>(from / 2) + 1, static_cast<int>((to - 1) / 2) + 1};
}

}  // namespace

// Unchanged cells keep looks made under the earlier flags, so a change of `utf8` or `colours`
// needs `forget` first.
RowSpans PageLooks::update(const TextScreen& screen, bool utf8, bool colours) {
    static const std::array<LookTables, 4> byForm{LookTables(false, false), LookTables(true, false),
                                                  LookTables(false, true), LookTables(true, true)};
    const LookTables& tables = byForm[(colours ? 2 : 0) + (utf8 ? 1 : 0)];
    const auto page = screen.page();
    const bool fresh = !stamps_;
    if (fresh) stamps_.emplace();
    RowSpans spans = wholeRows();
    for (std::size_t row = 0; row < spans.size(); ++row) {
        const std::uint64_t stamp = screen.rowStamp(static_cast<int>(row) + 1);
        if (!fresh) {
            if ((*stamps_)[row] == stamp) {
                spans[row] = {};
                continue;
            }
            // Must come before the copy below, which makes both sides equal.
            spans[row] = differingCells(&page[row * kRowBytes], &madeFrom_[row * kRowBytes]);
        }
        (*stamps_)[row] = stamp;
        const ColumnSpan span = spans[row];
        for (int column = span.first; column <= span.last; ++column) {
            const std::size_t i = row * TextScreen::kColumns + static_cast<std::size_t>(column - 1);
            looks_[i] = Look{tables.glyphs[page[2 * i]], tables.pens[page[2 * i + 1]]};
        }
        std::memcpy(&madeFrom_[row * kRowBytes], &page[row * kRowBytes], kRowBytes);
    }
    return spans;
}

// The test before each cell ends the count early; the last one covers a glyph in the final cell.
bool PageLooks::holdsGlyphs(TerminalSize size, std::size_t enough) const {
    std::size_t count = 0;
    for (int row = 1; row <= std::min(size.rows, TextScreen::kRows); ++row) {
        for (int column = 1; column <= std::min(size.columns, TextScreen::kColumns); ++column) {
            if (count >= enough) return true;
            if (!at(row, column).blank()) ++count;
        }
    }
    return count >= enough;
}

}  // namespace briq
