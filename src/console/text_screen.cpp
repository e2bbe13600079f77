/*
 * Keeps the page as bytes, a character then its attribute for each cell, and moves the cursor as
 * text and controls arrive. Printed bytes go through putPrinted to putGlyph or putControl, while
 * the editor's echo calls those two directly; line ends meet in pageLineEnd, which scrolls at the
 * bottom. Code that writes page_ must also stamp the row, since a display finds changed rows by
 * their stamps. Column 81 is a legal cursor state, a wrap still pending, so code that turns the
 * cursor into a cell must resolve it first.
 */
#include "console/text_screen.hpp"

#include <algorithm>
#include <atomic>

#include "run/failure.hpp"

namespace briq {

namespace {

constexpr std::uint8_t kBlank = 32;

// Atomic, so screens used on different threads still draw distinct stamps.
std::atomic<std::uint64_t> lastStamp{0};

std::uint64_t nextStamp() { return ++lastStamp; }

bool outsideByte(int value) { return value < 0 || value > 255; }

// Backgrounds 8-15 fold onto 0-7, because bit 7 is taken by blinking. Foreground 20 on background
// 1 gives 4 + 16 + 128 = 148; the largest result is 255, so the cast loses nothing.
std::uint8_t attributeFor(int foreground, int background) {
    int attribute = foreground % 16 + 16 * (background % 8);
    if (foreground >= 16) attribute += 128;  // foregrounds 16-31 are 0-15 blinking
    return static_cast<std::uint8_t>(attribute);
}

}  // namespace

TextScreen::TextScreen(Streams streams) : streams_(streams) {
    // output() chooses between page and transcript by whether this object exists.
    if (streams_.outputRedirected) transcript_.emplace(streams_.output);
}

std::array<std::uint64_t, TextScreen::kRows> TextScreen::freshStamps() {
    std::array<std::uint64_t, kRows> stamps{};
    for (auto& s : stamps) s = nextStamp();
    return stamps;
}

void TextScreen::stamp(int row) { rowStamps_[static_cast<std::size_t>(row - 1)] = nextStamp(); }

std::array<std::uint8_t, TextScreen::kPageBytes> TextScreen::blankPage() {
    std::array<std::uint8_t, kPageBytes> page{};
    for (int i = 0; i < kPageBytes; i += 2) {
        page[i] = kBlank;
        page[i + 1] = 7;
    }
    return page;
}

void TextScreen::markInUse() {
    if (inUse_) return;
    inUse_ = true;
    cursorShape_ = CursorShape::hidden;
}

// Rows and columns count from 1 and are not checked: row 2, column 1 is offset 160. Column 81
// would land on the first cell of the next row.
ScreenCell TextScreen::cell(int row, int column) const {
    const int offset = 2 * ((row - 1) * kColumns + (column - 1));
    return {page_[offset], page_[offset + 1]};
}

void TextScreen::setCell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    const int offset = 2 * ((row - 1) * kColumns + (column - 1));
    page_[offset] = character;
    page_[offset + 1] = attribute;
    stamp(row);
}

// Uses the current colours, so a cleared or scrolled-in row takes the latest background.
void TextScreen::blankRow(int row) {
    for (int column = 1; column <= kColumns; ++column) setCell(row, column, kBlank, attribute_);
}

void TextScreen::scrollUp() {
    constexpr int rowBytes = kColumns * 2;
    // Rows 2-24 move to 1-23. The ranges overlap, which std::copy allows here because the
    // destination starts before the source.
    std::copy(page_.begin() + rowBytes, page_.begin() + kScrollRows * rowBytes, page_.begin());
    for (int row = 1; row < kScrollRows; ++row) stamp(row);
    blankRow(kScrollRows);
}

void TextScreen::showKeyLine() {
    blankRow(kRows);
    for (int key = 1; key <= 10; ++key) {
        // Labels stand 8 columns apart: key 1 in column 1, key 9 in column 65, key 10 in columns
        // 73 and 74.
        const int column = (key - 1) * 8 + 1;
        if (key < 10) {
            setCell(kRows, column, static_cast<std::uint8_t>('0' + key), attribute_);
        } else {
            setCell(kRows, column, '1', attribute_);
            setCell(kRows, column + 1, '0', attribute_);
        }
    }
}

void TextScreen::clear() {
    markInUse();
    for (int row = 1; row <= kScrollRows; ++row) blankRow(row);
    if (keyLineShown_)
        showKeyLine();
    else
        blankRow(kRows);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    cursorShape_ = CursorShape::hidden;
}

void TextScreen::setColour(std::optional<int> foreground, std::optional<int> background) {
    // Comes before the checks, so even a refused call puts the page in use.
    markInUse();
    // Every check comes before any change, so a call that fails changes nothing.
    if (!foreground && !background) raiseFailure(failure::illegalFunctionCall);
    if (foreground && (outsideByte(*foreground) || *foreground > 31))
        raiseFailure(failure::illegalFunctionCall);
    if (background && (outsideByte(*background) || *background > 15))
        raiseFailure(failure::illegalFunctionCall);
    // An omitted colour keeps its earlier value, and the attribute is rebuilt from both.
    foreground_ = foreground.value_or(foreground_);
    background_ = background.value_or(background_);
    attribute_ = attributeFor(foreground_, background_);
}

void TextScreen::locate(std::optional<int> row, std::optional<int> column) {
    markInUse();
    // Row 25 can be chosen only while the key line is off.
    if (row && (outsideByte(*row) || *row == 0 || *row > kRows ||
                (*row == kRows && keyLineShown_)))
        raiseFailure(failure::illegalFunctionCall);
    if (column && (outsideByte(*column) || *column == 0 || *column > kColumns))
        raiseFailure(failure::illegalFunctionCall);
    cursorRow_ = row.value_or(cursorRow_);
    // With the column omitted the cursor may still be at 81; it is pulled back to 80, which drops
    // the pending wrap.
    cursorColumn_ = std::min(column.value_or(cursorColumn_), kColumns);
    cursorShape_ = CursorShape::hidden;
}

// Writes raw page bytes, characters and attributes alike, without moving the cursor or putting the
// page in use. Bytes past the end of the page are dropped.
void TextScreen::storeBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t at = offset + i;
        if (at >= static_cast<std::size_t>(kPageBytes)) break;
        page_[at] = bytes[i];
        // One row is 160 bytes, so offset 159 belongs to row 1 and offset 160 to row 2.
        stamp(static_cast<int>(at / (2 * kColumns)) + 1);
    }
}

void TextScreen::putPrinted(std::uint8_t byte) {
    switch (byte) {
        // Code 8 is not in this list: printed, it shows as a glyph, although putControl treats it
        // as a backspace.
        case 7: case 9: case 10: case 11: case 12: case 13: case 28: case 29: case 30: case 31:
            putControl(byte);
            return;
        default:
            putGlyph(byte);
    }
}

void TextScreen::putGlyph(std::uint8_t byte) {
    // With both streams redirected there is nobody at the screen to show the echo to.
    if (streams_.inputRedirected && streams_.outputRedirected) return;
    markInUse();
    // Carries out the wrap left by a character in column 80. Waiting until now lets the last cell
    // of row 24 be filled without scrolling.
    if (cursorColumn_ > kColumns) pageLineEnd();
    setCell(cursorRow_, cursorColumn_, byte, attribute_);
    ++cursorColumn_;  // 81 after column 80: the wrap waits for the next character
    cursorShape_ = CursorShape::hidden;
}

void TextScreen::pageLineEnd() {
    cursorColumn_ = 1;
    // Row 25 is included: a line end there scrolls the rows above and continues on row 24.
    if (cursorRow_ >= kScrollRows) {
        scrollUp();
        cursorRow_ = kScrollRows;
    } else {
        ++cursorRow_;
    }
    cursorShape_ = CursorShape::hidden;
}

void TextScreen::lineEndOnPage() {
    markInUse();
    pageLineEnd();
}

void TextScreen::putControl(std::uint8_t code) {
    if (streams_.inputRedirected && streams_.outputRedirected) return;
    markInUse();
    if (code == 7) {
        ++bells_;  // the cursor does not move, so its shape stays
        return;
    }
    cursorShape_ = CursorShape::hidden;
    switch (code) {
        case 8:
            // From the pending column 81 this steps to 80 and blanks the character just typed
            // there. In column 1 nothing happens.
            if (cursorColumn_ > 1) {
                cursorColumn_ = std::min(cursorColumn_ - 1, kColumns);
                setCell(cursorRow_, cursorColumn_, kBlank, attribute_);
            }
            break;
        case 9:
            // Writes at least one blank, then goes on to the next stop: from column 3 it fills 3
            // to 8 and ends at 9. The loop relies on putGlyph moving the cursor, which the
            // redirection test at the top guarantees.
            do putGlyph(kBlank);
            while ((cursorColumn_ - 1) % 8 != 0);
            break;
        case 10:
        case 13:
            pageLineEnd();
            break;
        case 11:
            cursorRow_ = 1;
            cursorColumn_ = 1;
            break;
        case 12:
            clear();
            break;
        case 28:
            // At column 80 or 81 the cursor goes to the start of the next row, but from row 24 or
            // 25 it stays put, as cursor moves never scroll.
            if (cursorColumn_ < kColumns)
                ++cursorColumn_;
            else if (cursorRow_ <= 23) {
                ++cursorRow_;
                cursorColumn_ = 1;
            }
            break;
        case 29:
            // From 81 the cursor goes to 80. From column 1 it goes to the end of the row above,
            // except on rows 1 and 25.
            if (cursorColumn_ > 1)
                cursorColumn_ = std::min(cursorColumn_ - 1, kColumns);
            else if (cursorRow_ >= 2 && cursorRow_ <= kScrollRows) {
                --cursorRow_;
                cursorColumn_ = kColumns;
            }
            break;
        case 30:
            if (cursorRow_ >= 2 && cursorRow_ <= kScrollRows) --cursorRow_;
            break;
        case 31:
            // Row 24 is the lowest row this can reach.
            if (cursorRow_ <= 23) ++cursorRow_;
            break;
        default:
            break;
    }
}

void TextScreen::setCursorShape(CursorShape shape) {
    // Has to come first: the first markInUse hides the cursor and would undo the shape asked for.
    markInUse();
    cursorShape_ = shape;
}

void TextScreen::toggleKeyLine() {
    markInUse();
    keyLineShown_ = !keyLineShown_;
    if (keyLineShown_)
        showKeyLine();
    else
        blankRow(kRows);
    cursorShape_ = CursorShape::hidden;
}

void TextScreen::writePlainOnPage(std::string_view text) {
    markInUse();
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == '\n') {
            pageLineEnd();
            continue;
        }
        if (cursorColumn_ > kColumns) pageLineEnd();
        const int offset = 2 * ((cursorRow_ - 1) * kColumns + (cursorColumn_ - 1));
        // Bypasses setCell, which would overwrite the attribute, so the row is stamped by hand
        // below.
        page_[offset] = byte;  // the cell keeps its colours
        stamp(cursorRow_);
        ++cursorColumn_;
    }
    cursorShape_ = CursorShape::hidden;
}

// Leaves the cursor and its shape alone, unlike toggleKeyLine.
void TextScreen::switchOffKeyLine() {
    if (keyLineShown_) {
        keyLineShown_ = false;
        blankRow(kRows);
    }
}

// Reading resets the count, so each bell is handed over once.
int TextScreen::takeBells() {
    const int bells = bells_;
    bells_ = 0;
    return bells;
}

}  // namespace briq
