#include "host/terminal/terminal_renderer.hpp"

#include <algorithm>
#include <optional>

#include "console/text_screen.hpp"
#include "host/terminal/page_looks.hpp"
#include "host/terminal/row_painter.hpp"
#include "host/terminal/sent_terminal.hpp"
#include "host/terminal/small_window_notice.hpp"
#include "host/terminal/terminal_glyphs.hpp"
#include "host/terminal/terminal_moves.hpp"
#include "host/terminal/terminal_pen.hpp"

namespace briq {

// The sequences the renderer uses besides the painter's.
namespace {

constexpr std::string_view kAutowrapOff = "\x1b[?7l";  // writing the last column never scrolls
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kCursorHidden = "\x1b[?25l";
constexpr std::string_view kCursorShown = "\x1b[?25h";
constexpr std::string_view kUnderlineCursor = "\x1b[4 q";  // steady underline
constexpr std::string_view kBlockCursor = "\x1b[2 q";      // steady block: nearest to a half block
constexpr std::string_view kOwnCursorShape = "\x1b[0 q";
constexpr std::string_view kColoursReset = "\x1b[m";  // the parameter 0 is the default
constexpr std::string_view kWholeScreenRegion = "\x1b[r";  // also homes the cursor
constexpr std::string_view kOverwriteMode = "\x1b[4l";
constexpr char kBell = '\a';

}  // namespace

struct RendererState {
    SentTerminal sent;
    PageLooks looks;

    // Nothing on the terminal can be trusted: taking over, or again after a resize.
    void forget() {
        sent = SentTerminal{};
        looks.forget();
    }
};

namespace {

// What moving the cursor to where the paint must leave it costs from where `sent` has it.
std::size_t finalMoveCost(const SentTerminal& sent, const PaintSetting& setting) {
    if (!setting.finalCursor) return 0;
    return cursorMove(sent.cursor, *setting.finalCursor, setting.moves).size();
}

// The page's changes, by whichever is shorter with the cursor's way to its place after them:
// painting only the cells that changed, or erasing the terminal first (shorter after the
// page was cleared). `whole` erases always.
std::string paintChanges(SentTerminal& sent, const PageLooks& looks, const PaintSetting& setting,
                         bool whole, const RowSpans& changedCells) {
    // Erasing starts from nothing on the terminal but the pen and the cursor.
    const std::optional<Pen> penBefore = sent.pen;
    const std::optional<CursorPlace> cursorBefore = sent.cursor;
    const std::optional<CursorPlace> wrapsBefore = sent.wrapsTo;
    std::string changed;
    if (!whole) {
        RowPainter(sent, changed, looks, setting).paintRows(changedCells);
        // Erasing costs the erase and at least a byte for every glyph on the page; most
        // presents change a cell or two and need not paint the page a second time to know.
        if (changed.size() <= kEraseScreen.size() ||
            looks.holdsGlyphs(setting.size, changed.size() - kEraseScreen.size()))
            return changed;
    }
    SentTerminal erasedSent = sent;
    erasedSent.pen = penBefore;
    erasedSent.placeCursor(cursorBefore);
    erasedSent.wrapsTo = wrapsBefore;
    std::string erased;
    RowPainter erasing(erasedSent, erased, looks, setting);
    erasing.eraseAll();
    erasing.paintRows();
    if (!whole && erased.size() + finalMoveCost(erasedSent, setting) >=
                      changed.size() + finalMoveCost(sent, setting))
        return changed;  // `sent` has the changes
    sent = erasedSent;
    return erased;
}

// Where the terminal shows the page's cursor: column 81 at 80, and within a smaller terminal.
CursorPlace visiblePlace(const TextScreen& screen, TerminalSize size) {
    return {std::clamp(screen.cursorRow(), 1, std::min(size.rows, TextScreen::kRows)),
            std::clamp(screen.cursorColumn(), 1, std::min(size.columns, TextScreen::kColumns))};
}

// The present that typing brings, most of all: one glyph written where the cursor stands,
// in the pen the terminal has, with the cursor to end just after it. The glyph alone is the
// shortest way, and the painter would find just that; this finds it without the search.
bool paintedAsTyped(SentTerminal& sent, const PageLooks& looks, const RowSpans& cells,
                    const PaintSetting& setting, std::string& out) {
    if (!sent.cursor || !sent.pen || !setting.finalCursor) return false;
    const CursorPlace at = *sent.cursor;
    if (at.row > std::min(setting.size.rows, TextScreen::kRows) ||
        at.column >= std::min(setting.size.columns, TextScreen::kColumns + 1) ||
        *setting.finalCursor != CursorPlace{at.row, at.column + 1})
        return false;
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        const ColumnSpan span = cells[static_cast<std::size_t>(row - 1)];
        const bool onlyTheCursorCell = row == at.row ? span.first == at.column && span.last == at.column
                                                     : span.empty();
        if (!onlyTheCursorCell) return false;
    }
    const Look& cell = looks.at(at.row, at.column);
    SentCell& shown = sent.at(at.row, at.column);
    if (cell.blank() || cell.pen != *sent.pen || shown.glyph == cell.glyph) return false;
    appendGlyph(out, cell.glyph, setting.utf8);
    shown = SentCell{cell.glyph, cell.pen};
    sent.placeCursor(*setting.finalCursor);
    return true;
}

// Brings the terminal's cells in line with the page; the setting is kept for the cursor moves
// that follow.
PaintSetting paintPage(RendererState& state, const TextScreen& screen,
                       const TerminalCapabilities& capabilities, TerminalSize size, bool whole,
                       bool cursorShown, std::string& out) {
    PaintSetting setting = paintSettingFor(capabilities, size);
    const RowSpans cells = state.looks.update(screen, capabilities.utf8,
                                              setting.dialect.colours != ColourForm::none);
    if (cursorShown) setting.finalCursor = visiblePlace(screen, size);
    if (!whole && paintedAsTyped(state.sent, state.looks, cells, setting, out)) return setting;
    out += paintChanges(state.sent, state.looks, setting, whole, cells);
    return setting;
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, TerminalSize size)
    : capabilities_(std::move(capabilities)), size_(size),
      state_(std::make_unique<RendererState>()) {}

TerminalRenderer::~TerminalRenderer() = default;
TerminalRenderer::TerminalRenderer(TerminalRenderer&&) noexcept = default;
TerminalRenderer& TerminalRenderer::operator=(TerminalRenderer&&) noexcept = default;

void TerminalRenderer::resize(TerminalSize size) {
    size_ = size;
    repaint_ = true;
}

void TerminalRenderer::hideCursor(std::string& out) {
    SentTerminal& sent = state_->sent;
    if (sent.visibility == CursorVisibility::hidden || !capabilities_.cursorVisibility) return;
    out += kCursorHidden;
    sent.visibility = CursorVisibility::hidden;
}

std::string TerminalRenderer::present(const TextScreen& screen, int bells) {
    if (!screen.inUse() || handedBack_) return {};
    std::string out;
    SentTerminal& sent = state_->sent;
    bool whole = !tookOver_ || repaint_;
    if (whole) {
        state_->forget();
        // A scrolling region (origin mode's moves go by it too) or insert mode left by a
        // program before, or by the shell while the form was stopped, would put the page's
        // rows and glyphs elsewhere.
        if (capabilities_.scrollRegion) out += kWholeScreenRegion;
        if (capabilities_.insertModeOff) out += kOverwriteMode;
        if (switchesAutowrapOff(capabilities_)) out += kAutowrapOff;
        if (switchesAutowrapOn(capabilities_)) out += kAutowrapOn;
        tookOver_ = true;
        repaint_ = false;
        noticeShown_ = tooSmallForPage(size_);
        if (noticeShown_) {
            hideCursor(out);
            out += smallWindowNotice(size_);
        }
    }
    // The page waits behind the notice until a resize makes room for it: it is then painted
    // whole, as it is by then.
    if (noticeShown_) {
        if (bells > 0) out += kBell;
        return out;
    }
    bool shown = screen.cursorShape() != CursorShape::hidden;
    // The echo of an answer being typed is painted with the cursor on, so that a typed key
    // costs its glyph alone; everything else is painted with it off.
    const bool stayOn = shown && screen.answerTyped() && !whole;
    std::string painted;
    const PaintSetting setting = paintPage(*state_, screen, capabilities_, size_, whole, shown, painted);
    if (!shown || (!painted.empty() && !stayOn)) hideCursor(out);
    out += painted;
    if (shown) {
        // The cursor is shown while an answer is typed, and typing writes in the page's
        // colour: taking that pen now lets each typed character go out as its glyph alone.
        // Most presents while typing find both the pen and the cursor right already.
        const Pen typingPen = shownPenOf(screen.attribute(), setting.dialect);
        if (sent.pen != typingPen) {
            PenChange typing = changePen(sent.pen, wishFor(typingPen, false), setting.dialect);
            out += typing.sgr;
            sent.pen = typing.pen;
        }
        if (const CursorPlace place = visiblePlace(screen, size_); sent.cursor != place)
            RowPainter(sent, out, state_->looks, setting).moveTo(place);
        CursorLook shape = screen.cursorShape() == CursorShape::underline ? CursorLook::underline
                                                                          : CursorLook::block;
        if (sent.shape != shape && capabilities_.cursorShape) {
            out += shape == CursorLook::underline ? kUnderlineCursor : kBlockCursor;
            sent.shape = shape;
        }
        if (sent.visibility != CursorVisibility::shown && capabilities_.cursorVisibility) {
            out += kCursorShown;
            sent.visibility = CursorVisibility::shown;
        }
    }
    if (bells > 0) out += kBell;  // bells rung together sound as one
    return out;
}

std::string TerminalRenderer::handBack(const TextScreen& screen, int bells) {
    // A run that ends without ever waiting (the missing-picture report) has not shown its
    // page yet; it must still reach the terminal before the terminal is handed back.
    std::string out = tookOver_ ? std::string() : present(screen, 0);
    if (!tookOver_ || handedBack_) return out;
    handedBack_ = true;
    SentTerminal& sent = state_->sent;
    // The page is left on the terminal as far as it fits, even where a notice stood.
    bool whole = repaint_ || noticeShown_;
    if (whole) state_->forget();
    std::string painted;
    const PaintSetting setting = paintPage(*state_, screen, capabilities_, size_, whole, true, painted);
    if (!painted.empty()) hideCursor(out);
    out += painted;
    RowPainter(sent, out, state_->looks, setting).moveTo(visiblePlace(screen, size_));
    if (sent.pen != Pen{}) out += kColoursReset;
    if (sent.shape != CursorLook::unknown) out += kOwnCursorShape;
    if (sent.visibility != CursorVisibility::shown && capabilities_.cursorVisibility)
        out += kCursorShown;
    if (switchesAutowrapOff(capabilities_)) out += kAutowrapOn;
    if (bells > 0) out += kBell;  // bells rung together sound as one
    return out;
}

std::string handBackSequenceFor(const TerminalCapabilities& capabilities) {
    std::string out(kColoursReset);
    if (capabilities.cursorShape) out += kOwnCursorShape;
    if (capabilities.cursorVisibility) out += kCursorShown;
    if (capabilities.autowrapControl) out += kAutowrapOn;
    return out;
}

}  // namespace briq
