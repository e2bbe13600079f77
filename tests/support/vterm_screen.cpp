/*
 * Feeds bytes to libvterm and answers questions about the resulting screen, cursor and modes. The
 * raw bytes pass the autowrap watcher first, then a code page 437 translation if that encoding was
 * chosen, then go either straight into the emulator or through a step that changes the background
 * erases use. Callbacks keep the cursor properties, bell count and scroll count current in the
 * shared Impl, while cells and cursor position are asked of libvterm when read. Replies and typed
 * keys gather in one output buffer, which the caller has to drain and pass on to the program.
 */
#include "support/vterm_screen.hpp"

#include "console/cp437.hpp"
#include "console/utf8.hpp"

#include <vterm.h>

#include <array>
#include <cstdio>
#include <utility>

namespace briq::testing {

struct VtermScreen::Impl {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    bool cursorVisible = true;
    bool cursorBlinking = true;
    int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
    int bells = 0;
    int scrolledOff = 0;
    bool autowrap = true;
    std::string modeTail;  // the end of the last feed, for a mode switch split across feeds
    bool backgroundErase = true;
    std::string heldSequence;  // an unfinished control sequence at the end of the last feed
    std::string output;
    VtermEncoding encoding = VtermEncoding::utf8;
    enum class Cp437State { text, escape, sequence } cp437State = Cp437State::text;

    void feedCp437(std::string_view bytes);
    void send(std::string_view bytes) {
        if (backgroundErase) write(bytes);
        else writeErasingToOwnBackground(bytes);
    }

    static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<Impl*>(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE: self->cursorVisible = value->boolean != 0; break;
        case VTERM_PROP_CURSORBLINK: self->cursorBlinking = value->boolean != 0; break;
        case VTERM_PROP_CURSORSHAPE: self->cursorShape = value->number; break;
        default: break;
        }
        // libvterm stores a property's new value only when this returns nonzero, so properties not
        // tracked here have to be accepted as well.
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<Impl*>(user)->bells;
        return 1;
    }
    // Called for a line leaving the top of the screen; it is counted, and its cells are not kept.
    static int pushLine(int, const VTermScreenCell*, void* user) {
        ++static_cast<Impl*>(user)->scrolledOff;
        return 1;
    }
    static void takeOutput(const char* bytes, std::size_t length, void* user) {
        static_cast<Impl*>(user)->output.append(bytes, length);
    }

    void write(std::string_view bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    void writeErasingToOwnBackground(std::string_view bytes);
    std::string penBackgroundSgr() const;

    // libvterm keeps autowrap to itself, so it is read from the bytes as they go in.
    void watchAutowrap(std::string_view bytes) {
        // The kept tail is four bytes, one short of a whole switch, so a split switch is completed
        // by the next feed but a finished one is not found again. If one feed ends in ESC [ ? 7
        // and the next is "l", the joined text has its "l" at index 4 and autowrap turns off.
        std::string seen = modeTail + std::string(bytes);
        for (std::size_t at = 0; (at = seen.find("\x1b[?7", at)) != std::string::npos; ++at) {
            if (at + 5 > seen.size()) break;
            // Another fifth byte, such as the "2" of ESC [ ? 7 2 h, belongs to a different mode
            // and changes nothing.
            if (seen[at + 4] == 'h') autowrap = true;
            if (seen[at + 4] == 'l') autowrap = false;
        }
        modeTail = seen.substr(seen.size() > 4 ? seen.size() - 4 : 0);
    }
};

namespace {

// The entries are positional and must follow the field order of VTermScreenCallbacks. libvterm
// keeps the pointer it is given, so the table needs static lifetime.
constexpr VTermScreenCallbacks kCallbacks = {
    nullptr,                        // damage
    nullptr,                        // moverect
    nullptr,                        // movecursor
    VtermScreen::Impl::setTermProp, // settermprop
    VtermScreen::Impl::bell,        // bell
    nullptr,                        // resize
    VtermScreen::Impl::pushLine,    // sb_pushline
    nullptr,                        // sb_popline
};

VTermColor toVterm(Rgb c) {
    VTermColor colour;
    vterm_color_rgb(&colour, c.red, c.green, c.blue);
    return colour;
}

// The colour is taken by value because the conversion overwrites it with RGB, and the caller's
// copy has to keep its index and default flags.
Rgb rgbOf(const VTermScreen* screen, VTermColor colour) {
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

bool actedOnByBbsTerminals(unsigned char b) {
    return b == 0x00 || b == 0x07 || b == 0x08 || b == 0x09 || b == 0x0A || b == 0x0D ||
           b == 0x1B;
}

}  // namespace

// As an ANSI-BBS terminal reads bytes: code page 437 glyphs, and a glyph in the last column
// wraps at once (scrolling on the last row), whatever autowrap was told.
void VtermScreen::Impl::feedCp437(std::string_view bytes) {
    // Gathers control bytes and escape sequences until a glyph or the end of the feed sends them
    // on. The parsing state lives in Impl, so a sequence may span two feeds.
    std::string out;
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        switch (cp437State) {
        case Cp437State::escape:
            out += ch;
            // Only ESC [ opens a longer sequence; after any other byte the escape is taken as
            // complete and text resumes.
            cp437State = b == '[' ? Cp437State::sequence : Cp437State::text;
            break;
        case Cp437State::sequence:
            out += ch;
            // A byte from 0x40 to 0x7E ends the sequence; parameters such as digits and semicolons
            // lie below that range.
            if (b >= 0x40 && b <= 0x7E) cp437State = Cp437State::text;
            break;
        case Cp437State::text:
            if (actedOnByBbsTerminals(b)) {
                out += ch;
                if (b == 0x1B) cp437State = Cp437State::escape;
            } else {
                // Pending cursor moves must reach the emulator before its position is read, or the
                // last-column test below would use an old column.
                send(out);
                out.clear();
                VTermPos pos{};
                vterm_state_get_cursorpos(state, &pos);
                int rows = 0, columns = 0;
                vterm_get_size(vt, &rows, &columns);
                utf8::append(out, cp437::glyph(b));
                // libvterm would leave the cursor waiting in the last column until the next glyph.
                // The added CR LF moves it at once: on 80 columns, a glyph drawn at zero-based
                // column 79 leaves the cursor at column 0 of the next row.
                if (pos.col == columns - 1) out += "\r\n";
                send(out);
                out.clear();
            }
            break;
        }
    }
    send(out);
}

// The SGR that sets the pen's background again as it is now.
std::string VtermScreen::Impl::penBackgroundSgr() const {
    VTermValue value{};
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
    const VTermColor& c = value.color;
    // The default test comes first because a default colour also carries an indexed or RGB type
    // and would otherwise be restored as an explicit colour.
    if (VTERM_COLOR_IS_DEFAULT_BG(&c)) return "\x1b[49m";
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        const int i = c.indexed.idx;
        if (i < 8) return "\x1b[" + std::to_string(40 + i) + "m";
        // Bright colours 8 to 15 map to SGR 100 to 107, so index 12 gives 100 + 12 - 8 = 104.
        if (i < 16) return "\x1b[" + std::to_string(100 + i - 8) + "m";
        return "\x1b[48;5;" + std::to_string(i) + "m";
    }
    return "\x1b[48;2;" + std::to_string(c.rgb.red) + ';' + std::to_string(c.rgb.green) + ';' +
           std::to_string(c.rgb.blue) + "m";
}

// libvterm always erases in the pen's background. Without bce each erase, and each insert of
// blanks, is made in the terminal's own background instead, and the pen's is put back after.
void VtermScreen::Impl::writeErasingToOwnBackground(std::string_view bytes) {
    std::string all = heldSequence + std::string(bytes);
    heldSequence.clear();
    // Everything before this offset has been written. Sequences that need no change are left in
    // the unwritten stretch and go out together with the text around them.
    std::size_t done = 0;
    for (std::size_t at = all.find("\x1b["); at != std::string::npos; at = all.find("\x1b[", at)) {
        std::size_t end = at + 2;
        // Skips parameter and intermediate bytes, 0x20 to 0x3F, so that end stops on the final
        // byte.
        while (end < all.size() && static_cast<unsigned char>(all[end]) >= 0x20 &&
               static_cast<unsigned char>(all[end]) <= 0x3F)
            ++end;
        // The final byte has not arrived, so it is not yet known whether this is an erase. The
        // piece is held back and put in front of the next feed.
        if (end >= all.size()) {
            heldSequence = all.substr(at);
            all.resize(at);
            break;
        }
        const char final = all[end];
        if (final == 'J' || final == 'K' || final == 'X' || final == '@' || final == 'L') {
            // Earlier text goes in first, since it may hold an SGR that changes the pen read on
            // the next line. For "ab", ESC [ 2 J, "cd" the writes are "ab", the default
            // background, the erase, the pen's background, and after the loop "cd".
            write(std::string_view(all).substr(done, at - done));
            const std::string pen = penBackgroundSgr();
            write("\x1b[49m");
            write(std::string_view(all).substr(at, end + 1 - at));
            write(pen);
            done = end + 1;
        }
        at = end + 1;
    }
    if (done < all.size()) write(std::string_view(all).substr(done));
}

std::string describe(Rgb colour) {
    // Exactly fits "#", six hex digits and the terminating NUL.
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02X%02X%02X", colour.red, colour.green,
                  colour.blue);
    return text.data();
}

VtermScreen::VtermScreen(int rows, int columns, VtermEncoding encoding)
    : impl_(std::make_unique<Impl>()) {
    impl_->encoding = encoding;
    impl_->vt = vterm_new(rows, columns);
    vterm_set_utf8(impl_->vt, 1);  // code page 437 is turned into UTF-8 on the way in
    // libvterm holds this raw Impl pointer for its callbacks. It stays valid because Impl is on
    // the heap and the screen cannot be copied.
    vterm_output_set_callback(impl_->vt, Impl::takeOutput, impl_.get());
    impl_->screen = vterm_obtain_screen(impl_->vt);
    impl_->state = vterm_obtain_state(impl_->vt);
    vterm_screen_set_callbacks(impl_->screen, &kCallbacks, impl_.get());
    // The hard reset comes after the callbacks are set, so the initial cursor properties it
    // announces reach Impl.
    vterm_screen_reset(impl_->screen, 1);
}

// The screen and state objects belong to the VTerm and are freed with it.
VtermScreen::~VtermScreen() { vterm_free(impl_->vt); }

void VtermScreen::feed(std::string_view bytes) {
    impl_->watchAutowrap(bytes);
    if (impl_->encoding == VtermEncoding::cp437) impl_->feedCp437(bytes);
    else impl_->send(bytes);
    vterm_screen_flush_damage(impl_->screen);
}

void VtermScreen::resize(int rows, int columns) { vterm_set_size(impl_->vt, rows, columns); }

int VtermScreen::rows() const {
    int rows = 0, columns = 0;
    vterm_get_size(impl_->vt, &rows, &columns);
    return rows;
}

int VtermScreen::columns() const {
    int rows = 0, columns = 0;
    vterm_get_size(impl_->vt, &rows, &columns);
    return columns;
}

// Cells drawn in an indexed colour store the index, which is looked up when they are read, so a
// change here also shows in cells already on the screen.
void VtermScreen::setPaletteColour(int index, Rgb colour) {
    VTermColor c = toVterm(colour);
    vterm_state_set_palette_color(impl_->state, index, &c);
}

void VtermScreen::setDefaultColours(Rgb foreground, Rgb background) {
    VTermColor fg = toVterm(foreground);
    VTermColor bg = toVterm(background);
    vterm_state_set_default_colors(impl_->state, &fg, &bg);
}

void VtermScreen::setBoldIsBright(bool on) {
    vterm_state_set_bold_highbright(impl_->state, on ? 1 : 0);
}

// Applies to bytes fed from now on; cells already erased keep their background.
void VtermScreen::setBackgroundErase(bool on) { impl_->backgroundErase = on; }

VtermCell VtermScreen::cell(int row, int column) const {
    VTermScreenCell c{};
    // libvterm counts from 0 and this class from 1, so cell(1, 1) reads position 0, 0.
    vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, column - 1}, &c);
    VtermCell cell;
    // Only the first code point of a cell is reported, without any combining marks. An empty cell
    // holds 0 and is given as a space, so a row's text keeps one character per column.
    cell.character = c.chars[0] != 0 ? static_cast<char32_t>(c.chars[0]) : U' ';
    cell.width = c.width;
    cell.foregroundIndex = VTERM_COLOR_IS_INDEXED(&c.fg) ? c.fg.indexed.idx : -1;
    cell.backgroundIndex = VTERM_COLOR_IS_INDEXED(&c.bg) ? c.bg.indexed.idx : -1;
    cell.defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
    cell.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
    cell.foreground = rgbOf(impl_->screen, c.fg);
    cell.background = rgbOf(impl_->screen, c.bg);
    cell.bold = c.attrs.bold != 0;
    cell.blink = c.attrs.blink != 0;
    cell.underline = c.attrs.underline != 0;
    cell.reverse = c.attrs.reverse != 0;
    return cell;
}

std::u32string VtermScreen::rowText(int row) const {
    std::u32string text;
    for (int column = 1; column <= columns(); ++column) text += cell(row, column).character;
    return text;
}

std::string VtermScreen::dump() const {
    std::string out;
    for (int row = 1; row <= rows(); ++row) {
        std::u32string text = rowText(row);
        // For a blank row the search returns npos, and npos + 1 wraps to 0, so the whole row is
        // erased and only its number is printed.
        text.erase(text.find_last_not_of(U' ') + 1);
        std::array<char, 16> number{};
        std::snprintf(number.data(), number.size(), "%2d|", row);
        out += number.data();
        for (char32_t c : text) utf8::append(out, c);
        out += '\n';
    }
    return out;
}

int VtermScreen::cursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(impl_->state, &pos);
    // Converts libvterm's zero-based row to the class's count from 1.
    return pos.row + 1;
}

int VtermScreen::cursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(impl_->state, &pos);
    return pos.col + 1;
}

bool VtermScreen::cursorVisible() const { return impl_->cursorVisible; }

VtermCursorShape VtermScreen::cursorShape() const {
    switch (impl_->cursorShape) {
    case VTERM_PROP_CURSORSHAPE_UNDERLINE: return VtermCursorShape::underline;
    case VTERM_PROP_CURSORSHAPE_BAR_LEFT: return VtermCursorShape::barLeft;
    default: return VtermCursorShape::block;
    }
}

bool VtermScreen::cursorBlinking() const { return impl_->cursorBlinking; }
bool VtermScreen::autowrap() const { return impl_->autowrap; }
int VtermScreen::bells() const { return impl_->bells; }
int VtermScreen::rowsScrolledOff() const { return impl_->scrolledOff; }

// Leaves the buffer empty, so each byte is handed out once.
std::string VtermScreen::takeOutput() { return std::exchange(impl_->output, {}); }

// Typing does not draw on the screen: the encoded keys land in the output buffer, and text appears
// only if the program echoes it back through feed.
void VtermScreen::typeText(std::u32string_view text) {
    for (char32_t c : text) vterm_keyboard_unichar(impl_->vt, c, VTERM_MOD_NONE);
}

void VtermScreen::typeKey(VtermKey key) {
    // Indexed by the value of VtermKey, so the order must match that enum: enter is 0 and pageDown
    // is 13. A key added there needs its entry at the same place here.
    static constexpr std::array<VTermKey, 14> kKeys{
        VTERM_KEY_ENTER, VTERM_KEY_TAB,    VTERM_KEY_BACKSPACE, VTERM_KEY_ESCAPE,
        VTERM_KEY_UP,    VTERM_KEY_DOWN,   VTERM_KEY_LEFT,      VTERM_KEY_RIGHT,
        VTERM_KEY_INS,   VTERM_KEY_DEL,    VTERM_KEY_HOME,      VTERM_KEY_END,
        VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN,
    };
    vterm_keyboard_key(impl_->vt, kKeys[static_cast<std::size_t>(key)], VTERM_MOD_NONE);
}

void VtermScreen::typeFunctionKey(int number) {
    // The macro adds the number to libvterm's function key base and yields an int, hence the cast.
    vterm_keyboard_key(impl_->vt, static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)),
                       VTERM_MOD_NONE);
}

}  // namespace briq::testing
