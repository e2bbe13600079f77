#pragma once
// A real terminal emulator (libvterm) to feed bytes into and read back cell by cell: what a
// user would see. Rows and columns count from 1.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace briq::testing {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    static Rgb of(std::uint32_t rrggbb) {
        return {static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
                static_cast<std::uint8_t>(rrggbb)};
    }
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::string describe(Rgb colour);  // "#RRGGBB", for failure messages

struct VtermCell {
    char32_t character = U' ';  // U+0020 for a cell that was erased or never written
    int width = 1;
    Rgb foreground;             // through the emulator's palette when the colour is indexed
    Rgb background;
    int foregroundIndex = -1;   // palette index, or -1 for a direct or default colour
    int backgroundIndex = -1;
    bool defaultForeground = false;
    bool defaultBackground = false;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
};

enum class VtermCursorShape { block, underline, barLeft };

// Keys of the emulator's keyboard, for typing into a program through takeOutput().
enum class VtermKey {
    enter, tab, backspace, escape, up, down, left, right,
    insert, del, home, end, pageUp, pageDown
};

// How the bytes fed in are read. cp437 reads them as an ANSI-BBS terminal does: escape
// sequences and NUL, BEL, BS, HT, LF, CR and ESC are acted on, every other byte is shown as
// its code page 437 glyph, and a glyph in the last column wraps at once (on the last row,
// scrolling), whatever autowrap was told.
enum class VtermEncoding { utf8, cp437 };

class VtermScreen {
public:
    VtermScreen(int rows, int columns, VtermEncoding encoding = VtermEncoding::utf8);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int columns);
    int rows() const;
    int columns() const;

    // The colours indexed SGR forms (30-37, 90-97, 40-47, 38;5) stand for, and the colours
    // of SGR 39 and 49; and whether bold with 30-37 means the bright colour.
    void setPaletteColour(int index, Rgb colour);
    void setDefaultColours(Rgb foreground, Rgb background);
    void setBoldIsBright(bool on);
    // Off: erases (ED, EL, ECH) and inserted blanks take the terminal's own background, not
    // the pen's, as on terminals without background colour erase (bce).
    void setBackgroundErase(bool on);

    VtermCell cell(int row, int column) const;
    std::u32string rowText(int row) const;  // one character per cell
    std::string dump() const;               // every row as UTF-8 lines, for failure messages

    int cursorRow() const;
    int cursorColumn() const;
    bool cursorVisible() const;
    VtermCursorShape cursorShape() const;
    bool cursorBlinking() const;
    bool autowrap() const;   // false after ?7l
    int bells() const;       // BELs so far
    int rowsScrolledOff() const;  // lines pushed off the top by scrolling

    // What the emulator sends back: replies to status requests, and typed keys.
    std::string takeOutput();
    void typeText(std::u32string_view text);
    void typeKey(VtermKey key);
    void typeFunctionKey(int number);  // F1-F12

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace briq::testing
