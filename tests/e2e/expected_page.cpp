/*
 * Builds in memory the 80 by 25 page of characters and attributes that a run should show, and
 * compares a terminal emulator with it cell by cell. A page starts cleared or from a picture file;
 * the writing, scrolling and cursor methods then change its one array of cells in the order they
 * are called. Rows and columns count from 1 and go through indexOf, which throws for a place
 * outside the page. Colours are compared as exact RGB values, so showsPage relies on usePcPalette
 * having given the emulator the same palette that pcColour reads.
 */
#include "expected_page.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "console/cp437.hpp"
#include "console/utf8.hpp"
#include "host/terminal/terminal_glyphs.hpp"

namespace briq::testing {

namespace {

// Linear address of the PC's colour text page, segment B800 times 16.
constexpr std::uint32_t kPageStart = 0xB8000;
// 25 rows of 80 cells, two bytes each.
constexpr std::uint32_t kPageBytes = 4000;

// The colour graphics palette: two thirds of each primary, one third more for 8-15, brown.
constexpr std::array<std::uint32_t, 16> kPcPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF,
    0xFFFF55, 0xFFFFFF,
};

// Colours the program never sends.
constexpr Rgb kTerminalsForeground{1, 2, 3};
constexpr Rgb kTerminalsBackground{4, 5, 6};

// The index is not checked, so the number must lie in 0-15; callers mask the attribute's bits to
// ensure it.
Rgb pcColour(int number) { return Rgb::of(kPcPalette[static_cast<std::size_t>(number)]); }

// ANSI numbers colours red first, the PC blue first.
int ansiIndexOf(int pc) {
    // Swaps the red and blue bits and keeps the brightness bit: PC 1 (blue) becomes 4, PC 9
    // (bright blue) becomes 4 + 8 = 12.
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pc & 7] + (pc & 8);
}

// Code page 437 has three characters without ink: NUL, the space and the no-break space.
bool isBlank(std::uint8_t character) {
    return character == 0x00 || character == 0x20 || character == 0xFF;
}

// What the terminal shows for a page character: its code page 437 glyph, or under raw
// CP437 the look-alike sent for the bytes that terminals act on.
char32_t glyphShown(std::uint8_t character, VtermEncoding encoding) {
    // Comes first, so that all three blanks compare as an ordinary space under either encoding.
    if (isBlank(character)) return U' ';
    if (encoding == VtermEncoding::cp437) {
        for (auto [from, to] : kRawLookAlikes)
            if (from == character) return cp437::glyph(to);
    }
    return cp437::glyph(character);
}

std::string utf8Of(char32_t c) { return utf8::encode(c); }

const char* nameOf(CursorLook look) {
    switch (look) {
    case CursorLook::hidden: return "hidden";
    case CursorLook::underline: return "underline";
    case CursorLook::block: return "block";
    case CursorLook::terminalsOwn: return "the terminal's own";
    }
    // Reached only by a value outside the enumeration; it keeps every path returning a string.
    return "?";
}

// Cells lie row after row: (5, 15) is 4 * 80 + 14 = 334.
std::size_t indexOf(int row, int column) {
    if (row < 1 || row > ExpectedPage::kRows || column < 1 || column > ExpectedPage::kColumns)
        throw std::out_of_range("no such cell");
    return static_cast<std::size_t>((row - 1) * ExpectedPage::kColumns + (column - 1));
}

}  // namespace

// The file has a 7-byte header, then the body. Byte 0 is skipped unchecked; segment, offset and
// length follow as 16-bit words, low byte first.
ExpectedPage ExpectedPage::withPicture(const std::string& pictureFile) {
    std::ifstream in(pictureFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 7) throw std::runtime_error("no picture at " + pictureFile);
    // Each byte passes through uint8_t because char may be signed: 0xB8 would otherwise widen to
    // 0xFFFFFFB8 and spoil the sum.
    auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
    };
    // Segment times 16 plus offset: B800:0000 gives 0xB8000, the page's first byte.
    const std::uint32_t place = word(1) * 16 + word(3);
    // A body shorter than its header claims is stored as far as it goes, and bytes beyond the
    // claimed length are ignored.
    const std::size_t length = std::min<std::size_t>(word(5), bytes.size() - 7);
    ExpectedPage page;
    for (std::size_t k = 0; k < length; ++k) {
        const std::uint32_t at = place + static_cast<std::uint32_t>(k);
        // Body bytes that land before or behind the page are dropped, not wrapped round.
        if (at < kPageStart || at >= kPageStart + kPageBytes) continue;
        const std::uint32_t offset = at - kPageStart;
        // Even offsets hold characters, odd ones attributes. Address 0xB80A1 is offset 161, so
        // cell 80 (row 2, column 1) gets its attribute.
        PageCell& cell = page.cells_[offset / 2];
        (offset % 2 == 0 ? cell.character : cell.attribute) = static_cast<std::uint8_t>(bytes[7 + k]);
    }
    return page;
}

PageCell& ExpectedPage::at(int row, int column) { return cells_[indexOf(row, column)]; }
const PageCell& ExpectedPage::at(int row, int column) const { return cells_[indexOf(row, column)]; }

void ExpectedPage::clear(std::uint8_t attribute) {
    cells_.fill(PageCell{' ', attribute});
    cursorRow_ = 1;
    cursorColumn_ = 1;
    cursor_ = CursorLook::hidden;
}

void ExpectedPage::write(int row, int column, std::string_view text, std::uint8_t attribute) {
    std::size_t index = indexOf(row, column);
    // Uses at(), so text that runs past row 25, column 80 throws instead of writing outside the
    // array.
    for (char c : text) cells_.at(index++) = PageCell{static_cast<std::uint8_t>(c), attribute};
}

void ExpectedPage::writeKeepingColours(int row, int column, std::string_view text) {
    std::size_t index = indexOf(row, column);
    for (char c : text) cells_.at(index++).character = static_cast<std::uint8_t>(c);
}

void ExpectedPage::scrollUp(std::uint8_t attribute) {
    constexpr std::size_t kRow = kColumns;
    // The ranges overlap, which std::copy permits because the destination begins before the
    // source. It stops at cell 24 * 80 = 1920, where row 25 starts.
    std::copy(cells_.begin() + kRow, cells_.begin() + 24 * kRow, cells_.begin());
    std::fill(cells_.begin() + 23 * kRow, cells_.begin() + 24 * kRow, PageCell{' ', attribute});
}

void ExpectedPage::cursorAt(int row, int column, CursorLook look) {
    // Called for its range check alone; a bad place throws before any cursor member changes.
    indexOf(row, column);
    cursorRow_ = row;
    cursorColumn_ = column;
    cursor_ = look;
}

void usePcPalette(VtermScreen& terminal, VtermEncoding) {
    terminal.setDefaultColours(kTerminalsForeground, kTerminalsBackground);
    // Each PC colour is stored under its ANSI number, so a program that sends 4 for blue is shown
    // 0000AA.
    for (int pc = 0; pc < 16; ++pc) terminal.setPaletteColour(ansiIndexOf(pc), pcColour(pc));
    // Bold with 30-37 is a bright colour, as on the 8-colour terminals (TERM=xterm) and the
    // ANSI-BBS ones that take bright foregrounds so; 16-colour terminals are sent no bold.
    terminal.setBoldIsBright(true);
}

::testing::AssertionResult showsPage(const VtermScreen& terminal, const ExpectedPage& page,
                                     VtermEncoding encoding) {
    std::ostringstream faults;
    int count = 0;
    auto fault = [&](int row, int column, const std::string& what) {
        // Every fault counts, but only the first six are described, to keep the message readable
        // when a whole page is wrong.
        if (++count <= 6) faults << "\n  (" << row << ", " << column << "): " << what;
    };
    // On a terminal smaller than the page, the top left part that fits is compared.
    const int rows = std::min(terminal.rows(), ExpectedPage::kRows);
    const int columns = std::min(terminal.columns(), ExpectedPage::kColumns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const PageCell& want = page.at(row, column);
            const VtermCell shown = terminal.cell(row, column);
            const char32_t glyph = glyphShown(want.character, encoding);
            if (shown.character != glyph)
                fault(row, column, "shows " + utf8Of(shown.character) + " instead of " + utf8Of(glyph));
            // Only three bits make the background, since the top bit is blink. Attribute 0x9F
            // means background 1, foreground 15, blinking.
            const Rgb background = pcColour((want.attribute >> 4) & 7);
            if (shown.background != background)
                fault(row, column, "background " + describe(shown.background) + " instead of " +
                                       describe(background));
            // A blank has no ink, so its foreground and blink cannot be seen and may differ.
            if (glyph == U' ') continue;
            const Rgb foreground = pcColour(want.attribute & 15);
            if (shown.foreground != foreground)
                fault(row, column, "foreground " + describe(shown.foreground) + " instead of " +
                                       describe(foreground));
            if (shown.blink != ((want.attribute & 0x80) != 0)) fault(row, column, "blink wrong");
        }
    }
    // When the page asks for the terminal's own shape, a visible cursor of any shape is taken as a
    // match; a hidden one is still a fault.
    const bool anyShape = page.cursor() == CursorLook::terminalsOwn;
    const CursorLook cursor = !terminal.cursorVisible() ? CursorLook::hidden
                              : anyShape ? CursorLook::terminalsOwn
                              : terminal.cursorShape() == VtermCursorShape::underline
                                  ? CursorLook::underline
                                  : CursorLook::block;
    if (cursor != page.cursor()) {
        faults << "\n  cursor " << nameOf(cursor) << " instead of " << nameOf(page.cursor());
        ++count;
    } else if (cursor != CursorLook::hidden) {
        // The place is compared only when both cursors are shown with the same look; a hidden
        // cursor may be anywhere.
        if (terminal.cursorRow() != page.cursorRow() || terminal.cursorColumn() != page.cursorColumn()) {
            faults << "\n  cursor at (" << terminal.cursorRow() << ", " << terminal.cursorColumn()
                   << ") instead of (" << page.cursorRow() << ", " << page.cursorColumn() << ")";
            ++count;
        }
        // A shape the program chose has to be steady, while the terminal's own may blink.
        if (!anyShape && terminal.cursorBlinking()) {
            faults << "\n  cursor blinks";
            ++count;
        }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " faults:" << faults.str() << "\nterminal:\n"
                                         << terminal.dump();
}

}  // namespace briq::testing
