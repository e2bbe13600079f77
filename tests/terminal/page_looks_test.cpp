#include "host/terminal/page_looks.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/text_screen.hpp"

namespace briq {
namespace {

constexpr int kRow = 3;

// Writes `bytes` at a cell's character byte (or, with `attribute`, its attribute byte).
void writeAt(TextScreen& screen, int column, std::vector<std::uint8_t> bytes, bool attribute = false) {
    const int offset = ((kRow - 1) * TextScreen::kColumns + column - 1) * 2 + (attribute ? 1 : 0);
    screen.storeBytes(static_cast<std::uint16_t>(offset), bytes);
}

struct SpanCase {
    const char* what;
    void (*change)(TextScreen&);
    ColumnSpan expected;
};

// Only the cells whose bytes changed are looked at again, whatever the row's stamp says:
// at the row's ends, across the words the bytes are compared in, and not at all when a
// write put back what was there.
TEST(PageLooksTest, SaysWhichCellsOfARowChanged) {
    const SpanCase cases[] = {
        {"the first cell's character", [](TextScreen& s) { writeAt(s, 1, {'A'}); }, {1, 1}},
        {"the last cell's attribute", [](TextScreen& s) { writeAt(s, 80, {0x1E}, true); }, {80, 80}},
        {"two cells far apart", [](TextScreen& s) { writeAt(s, 5, {'x'}); writeAt(s, 70, {'y'}); }, {5, 70}},
        {"two cells across a word's edge", [](TextScreen& s) { writeAt(s, 4, {'p', 7, 'q'}); }, {4, 5}},
        {"the same bytes again", [](TextScreen& s) { writeAt(s, 9, {' ', 7}); }, {}},
    };
    for (const SpanCase& c : cases) {
        TextScreen screen;
        PageLooks looks;
        looks.update(screen, true);
        c.change(screen);
        const RowSpans spans = looks.update(screen, true);
        for (int row = 1; row <= TextScreen::kRows; ++row) {
            const ColumnSpan span = spans[static_cast<std::size_t>(row - 1)];
            const ColumnSpan expected = row == kRow ? c.expected : ColumnSpan{};
            EXPECT_EQ(span.empty(), expected.empty()) << c.what << ", row " << row;
            if (!expected.empty()) {
                EXPECT_EQ(span.first, expected.first) << c.what;
                EXPECT_EQ(span.last, expected.last) << c.what;
            }
        }
    }
}

TEST(PageLooksTest, TheFirstUpdateAndOneAfterForgettingTakeEveryCell) {
    TextScreen screen;
    PageLooks looks;
    for (int pass = 0; pass < 2; ++pass) {
        const RowSpans spans = looks.update(screen, false);
        for (const ColumnSpan& span : spans) {
            EXPECT_EQ(span.first, 1);
            EXPECT_EQ(span.last, TextScreen::kColumns);
        }
        looks.forget();
    }
}

TEST(PageLooksTest, ChangedCellsLookAsTheirNewBytes) {
    TextScreen screen;
    PageLooks looks;
    looks.update(screen, true);
    writeAt(screen, 40, {0x03, 0x4E});  // a heart, yellow on red
    looks.update(screen, true);
    EXPECT_EQ(looks.at(kRow, 40).glyph, U'\u2665');
    EXPECT_EQ(looks.at(kRow, 40).pen, (Pen{14, 4, false}));
    EXPECT_EQ(looks.at(kRow, 41).glyph, U' ');
}

}  // namespace
}  // namespace briq
