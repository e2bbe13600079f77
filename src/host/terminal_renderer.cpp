#include "host/terminal_renderer.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "console/text_screen.hpp"
#include "host/terminal_glyphs.hpp"
#include "host/terminal_moves.hpp"
#include "host/terminal_pen.hpp"

namespace briq {

namespace {

// The sequences the renderer uses besides colours and cursor moves.
constexpr std::string_view kAutowrapOff = "\x1b[?7l";  // writing the last column never scrolls
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kCursorHidden = "\x1b[?25l";
constexpr std::string_view kCursorShown = "\x1b[?25h";
constexpr std::string_view kUnderlineCursor = "\x1b[4 q";  // steady underline
constexpr std::string_view kBlockCursor = "\x1b[2 q";      // steady block: nearest to a half block
constexpr std::string_view kOwnCursorShape = "\x1b[0 q";
constexpr std::string_view kColoursReset = "\x1b[m";  // the parameter 0 is the default
constexpr std::string_view kEraseScreen = "\x1b[2J";    // in the pen's background
constexpr std::string_view kEraseRowRest = "\x1b[K";    // from the cursor, in the pen's background
constexpr std::string_view kEraseOne = "\x1b[X";       // n cells from the cursor, which stays
constexpr std::string_view kInsertBlank = "\x1b[@";     // shifts the rest of the row right
constexpr char kBell = '\a';

// A glyph that is never sent: a cell holding it differs from every page cell.
constexpr char32_t kUnknownGlyph = 0;

struct SentCell {
    char32_t glyph = kUnknownGlyph;
    Pen pen;
};

enum class Visibility : std::uint8_t { unknown, shown, hidden };
enum class Shape : std::uint8_t { unknown, underline, block };

// What a page cell looks like on the terminal.
struct Look {
    char32_t glyph;
    Pen pen;
    bool blank() const { return glyph == U' '; }
};

using PageLooks = std::array<Look, TextScreen::kRows * TextScreen::kColumns>;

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


bool looksSame(const SentCell& sent, const Look& look) {
    if (sent.glyph != look.glyph || sent.pen.background != look.pen.background) return false;
    return look.blank() ||
           (sent.pen.foreground == look.pen.foreground && sent.pen.blink == look.pen.blink);
}

}  // namespace

struct SentTerminal {
    std::array<SentCell, TextScreen::kRows * TextScreen::kColumns> cells{};
    // The stamps of the page rows the cells were last brought in line with: a row whose
    // stamp is the same again holds the same bytes and needs no look.
    std::optional<std::array<std::uint64_t, TextScreen::kRows>> stamps;
    PageLooks looks{};  // how that page looks, row by row as rows change
    std::optional<Pen> pen;
    std::optional<CursorPlace> cursor;
    Visibility visibility = Visibility::unknown;
    Shape shape = Shape::unknown;
    int outsideBackground = Pen::kOwnColour;  // what an erase left beyond the page's edges

    SentCell& at(int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)];
    }
    const SentCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)];
    }
};

namespace {

using RowMask = std::array<bool, TextScreen::kRows>;

constexpr RowMask allRows() {
    RowMask rows{};
    rows.fill(true);
    return rows;
}

// The rows whose page bytes changed since the terminal was last brought in line.
RowMask changedRows(const SentTerminal& sent, const TextScreen& screen) {
    if (!sent.stamps) return allRows();
    RowMask rows{};
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = screen.rowStamp(static_cast<int>(row) + 1) != (*sent.stamps)[row];
    return rows;
}

void refreshLooks(SentTerminal& sent, const TextScreen& screen, const RowMask& rows, bool utf8) {
    static const LookTables utf8Tables(true);
    static const LookTables rawTables(false);
    const LookTables& tables = utf8 ? utf8Tables : rawTables;
    auto page = screen.page();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!rows[row]) continue;
        for (std::size_t i = row * TextScreen::kColumns; i < (row + 1) * TextScreen::kColumns; ++i)
            sent.looks[i] = Look{tables.glyphs[page[2 * i]], tables.pens[page[2 * i + 1]]};
    }
}

void notePage(SentTerminal& sent, const TextScreen& screen) {
    sent.stamps.emplace();
    for (int row = 1; row <= TextScreen::kRows; ++row)
        (*sent.stamps)[static_cast<std::size_t>(row - 1)] = screen.rowStamp(row);
}

struct PaintSetting {
    TerminalSize size;
    bool utf8;
    // Autowrap is off, so a glyph in the last column leaves the cursor there; otherwise (a
    // BBS terminal wraps whatever it is told) the cursor is unknown after it.
    bool cursorStaysInLastColumn;
    PenDialect dialect;
    MoveWays moves;
    bool eraseCharacters;  // ECH
    bool eraseLine;        // EL
    bool insertCharacter;  // ICH, for the bottom-right cell
    // Where the cursor must stand after the paint, if anywhere: the last blanks of a paint
    // are erased or written, whichever leaves the shorter way there.
    std::optional<CursorPlace> finalCursor;
};

PaintSetting settingFor(const TerminalCapabilities& caps, TerminalSize size) {
    MoveWays moves = moveWaysOf(caps);
    // LF is straight down only while autowrap is off (and raw mode has output processing
    // off): with autowrap on, a cursor parked after the last column may take it as a wrap.
    moves.lineFeed = moves.lineFeed && caps.autowrapControl;
    return PaintSetting{size,
                        caps.utf8,
                        caps.utf8 && caps.autowrapControl,
                        PenDialect{caps.trueColour, caps.utf8},
                        moves,
                        caps.eraseCharacters,
                        caps.eraseLine,
                        caps.insertCharacter,
                        std::nullopt};
}

// Paints the page's differences into `out`, keeping `sent` in step with what it sends.
class Painter {
public:
    Painter(SentTerminal& sent, std::string& out, const PageLooks& looks, PaintSetting setting)
        : sent_(sent), out_(out), looks_(looks), size_(setting.size),
          rows_(std::min(size_.rows, TextScreen::kRows)),
          columns_(std::min(size_.columns, TextScreen::kColumns)), utf8_(setting.utf8),
          cursorStays_(setting.cursorStaysInLastColumn),
          dialect_(setting.dialect), setting_(setting) {}

    void eraseAll() {
        changePen(PenWish{std::nullopt, commonBlankBackground(), std::nullopt});
        out_ += kEraseScreen;
        sent_.cells.fill(SentCell{U' ', *sent_.pen});
        sent_.cursor.reset();  // some terminals home the cursor, others leave it
        sent_.outsideBackground = sent_.pen->background;
    }

    void paintRows(const RowMask& rows = allRows()) {
        rowsToPaint_ = rows;
        for (int row = 1; row <= rows_; ++row)
            if (rows[static_cast<std::size_t>(row - 1)]) paintRow(row);
    }

    void moveTo(CursorPlace to) {
        std::string move = cursorMove(sent_.cursor, to, setting_.moves);
        if (move.empty()) return;
        if (std::optional<std::string> again = rewriteUpTo(to); again && again->size() <= move.size())
            move = *again;
        out_ += move;
        sent_.cursor = to;
    }

private:
    const Look& look(int row, int column) const {
        return looks_[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)];
    }

    bool changed(int row, int column) { return !looksSame(sent_.at(row, column), look(row, column)); }

    bool isCorner(int row, int column) const {
        return row == size_.rows && column == size_.columns;
    }

    void changePen(const PenWish& wish) {
        PenChange change = briq::changePen(sent_.pen, wish, dialect_);
        out_ += change.sgr;
        sent_.pen = change.pen;
    }

    // Moving forward over cells that are right already can cost less by writing them again,
    // when the pen can write them as they are.
    std::optional<std::string> rewriteUpTo(CursorPlace to) {
        if (!sent_.cursor || !sent_.pen || sent_.cursor->row != to.row) return std::nullopt;
        if (to.column <= sent_.cursor->column) return std::nullopt;
        std::string again;
        for (int column = sent_.cursor->column; column < to.column; ++column) {
            Look cell = look(to.row, column);
            if (!looksSame(sent_.at(to.row, column), cell) ||
                !fulfils(*sent_.pen, wishFor(cell.pen, cell.blank())))
                return std::nullopt;
            appendGlyph(again, cell.glyph, utf8_);
        }
        return again;
    }

    void putGlyph(int row, int column, const PenWish& wish) {
        moveTo({row, column});
        changePen(wish);
        Look cell = look(row, column);
        appendGlyph(out_, cell.glyph, utf8_);
        sent_.at(row, column) = SentCell{cell.glyph, *sent_.pen};
        if (column < size_.columns) {
            sent_.cursor = CursorPlace{row, column + 1};
        } else if (cursorStays_) {
            sent_.cursor = CursorPlace{row, column};
        } else {
            sent_.cursor.reset();  // a BBS terminal may wrap regardless
        }
    }

    // The bottom-right cell cannot be written without some terminal scrolling. So its glyph
    // is written one cell to the left and pushed into place by inserting a blank before it;
    // then the cell to the left is written again.
    void putCorner(int row, int column) {
        if (column < 2 || !setting_.insertCharacter) return;  // left as it is, never scrolled
        Look corner = look(row, column);
        moveTo({row, column - 1});
        changePen(wishFor(corner.pen, corner.blank()));
        appendGlyph(out_, corner.glyph, utf8_);
        sent_.cursor = CursorPlace{row, column};
        moveTo({row, column - 1});
        out_ += kInsertBlank;
        sent_.at(row, column) = SentCell{corner.glyph, *sent_.pen};
        sent_.at(row, column - 1) = SentCell{};
        Look left = look(row, column - 1);
        putGlyph(row, column - 1, wishFor(left.pen, left.blank()));
    }

    // A blank's foreground is open; taking the next glyph's saves a colour change there.
    PenWish wishAt(int row, int column) {
        Look cell = look(row, column);
        PenWish wish = wishFor(cell.pen, cell.blank());
        if (!cell.blank()) return wish;
        for (int c = column + 1; c <= columns_; ++c) {
            if (!changed(row, c)) continue;
            Look next = look(row, c);
            if (next.blank()) continue;
            if (next.pen.background == cell.pen.background) {
                wish.foreground = next.pen.foreground;
                wish.blink = next.pen.blink;
            }
            break;
        }
        return wish;
    }

    void paintCells(int row, const std::vector<int>& columns) {
        for (int column : columns) {
            if (!changed(row, column)) continue;
            if (isCorner(row, column)) {
                putCorner(row, column);
            } else {
                putGlyph(row, column, wishAt(row, column));
            }
        }
    }

    bool mayEraseRowRest(int background) const {
        return setting_.eraseLine &&
               (size_.columns <= TextScreen::kColumns || background == sent_.outsideBackground);
    }

    void erase(int row, int column, int last, bool toRowEnd) {
        moveTo({row, column});
        changePen(PenWish{std::nullopt, look(row, column).pen.background, std::nullopt});
        if (toRowEnd) {
            out_ += kEraseRowRest;
            last = columns_;
        } else {
            const int count = last - column + 1;
            out_ += count == 1 ? std::string(kEraseOne) : "\x1b[" + std::to_string(count) + 'X';
        }
        for (int c = column; c <= last; ++c) sent_.at(row, c) = SentCell{U' ', *sent_.pen};
    }

    struct Target {
        CursorPlace place;
        bool cell;  // a cell to paint; else the place the cursor must end at
    };

    // Where the cursor goes after `row`, `column`: the next cell to paint, else the place
    // the cursor must end at.
    std::optional<Target> nextTarget(int row, int column) {
        for (int c = column + 1; c <= columns_; ++c)
            if (changed(row, c)) return Target{{row, c}, true};
        for (int r = row + 1; r <= rows_; ++r) {
            if (!rowsToPaint_[static_cast<std::size_t>(r - 1)]) continue;
            for (int c = 1; c <= columns_; ++c)
                if (changed(r, c)) return Target{{r, c}, true};
        }
        if (setting_.finalCursor) return Target{*setting_.finalCursor, false};
        return std::nullopt;
    }

    // What it costs from here to go on at `target`: the move, and the colour change its
    // cell needs.
    std::size_t costOnTo(const Target& target) {
        std::size_t cost = moveCost(target.place);
        if (target.cell) {
            const PenWish wish = wishAt(target.place.row, target.place.column);
            cost += briq::changePen(sent_.pen, wish, dialect_).sgr.size();
        }
        return cost;
    }

    std::size_t moveCost(CursorPlace to) const {
        return cursorMove(sent_.cursor, to, setting_.moves).size();
    }

    // A run of blanks of one background from `column`, of which `last` is the last cell that
    // changed: written as spaces, erased with ECH, or erased to the end of the row with EL,
    // whichever costs least together with the move and the colour change for what follows.
    void paintBlankRun(int row, int column, int last, bool reachesRowEnd) {
        std::vector<int> columns;
        for (int c = column; c <= last; ++c)
            if (changed(row, c)) columns.push_back(c);
        const std::optional<Target> next = nextTarget(row, last);
        const RowState before = saveRow(row);
        const std::size_t start = out_.size();
        std::optional<std::string> bestBytes;
        std::optional<RowState> bestState;
        std::size_t bestCost = 0;
        auto consider = [&] {
            std::size_t cost = out_.size() - start + (next ? costOnTo(*next) : 0);
            if (!bestBytes || cost < bestCost) {
                bestCost = cost;
                bestBytes = out_.substr(start);
                bestState = saveRow(row);
            }
            out_.resize(start);
            restoreRow(before);
        };
        paintCells(row, columns);
        consider();
        const int background = look(row, column).pen.background;
        if (setting_.eraseCharacters) {
            erase(row, column, last, false);
            consider();
        }
        if (reachesRowEnd && mayEraseRowRest(background)) {
            erase(row, column, last, true);
            consider();
        }
        out_ += *bestBytes;
        restoreRow(*bestState);
    }

    void paintRow(int row) {
        for (int column = 1; column <= columns_;) {
            if (!changed(row, column)) {
                ++column;
                continue;
            }
            const Look cell = look(row, column);
            if (!cell.blank()) {
                if (isCorner(row, column)) {
                    putCorner(row, column);
                } else {
                    putGlyph(row, column, wishAt(row, column));
                }
                ++column;
                continue;
            }
            int last = column;   // the last changed cell of the run
            int reach = column;  // the last blank of this background
            while (reach < columns_ && look(row, reach + 1).blank() &&
                   look(row, reach + 1).pen.background == cell.pen.background) {
                ++reach;
                if (changed(row, reach)) last = reach;
            }
            paintBlankRun(row, column, last, reach == columns_);
            column = last + 1;
        }
    }

    struct RowState {
        int row;
        std::array<SentCell, TextScreen::kColumns> cells;
        std::optional<Pen> pen;
        std::optional<CursorPlace> cursor;
    };

    RowState saveRow(int row) const {
        RowState state{row, {}, sent_.pen, sent_.cursor};
        for (int column = 1; column <= TextScreen::kColumns; ++column)
            state.cells[static_cast<std::size_t>(column - 1)] = sent_.at(row, column);
        return state;
    }

    void restoreRow(const RowState& state) {
        for (int column = 1; column <= TextScreen::kColumns; ++column)
            sent_.at(state.row, column) = state.cells[static_cast<std::size_t>(column - 1)];
        sent_.pen = state.pen;
        sent_.cursor = state.cursor;
    }

    // The background most blanks of the page have: an erase in it leaves least to paint.
    int commonBlankBackground() const {
        std::array<int, 8> count{};
        for (int row = 1; row <= rows_; ++row) {
            for (int column = 1; column <= columns_; ++column) {
                Look cell = look(row, column);
                if (cell.blank()) ++count[static_cast<std::size_t>(cell.pen.background)];
            }
        }
        int best = sent_.pen && sent_.pen->background >= 0 ? sent_.pen->background : 0;
        for (int bg = 0; bg < 8; ++bg) {
            if (count[static_cast<std::size_t>(bg)] > count[static_cast<std::size_t>(best)])
                best = bg;
        }
        return best;
    }

    SentTerminal& sent_;
    std::string& out_;
    const PageLooks& looks_;
    TerminalSize size_;
    int rows_;
    int columns_;
    bool utf8_;
    bool cursorStays_;
    PenDialect dialect_;
    PaintSetting setting_;
    RowMask rowsToPaint_ = allRows();
};

// Whether the visible page holds at least `enough` glyphs (counting stops there).
bool holdsGlyphs(const PageLooks& looks, TerminalSize size, std::size_t enough) {
    std::size_t count = 0;
    for (int row = 1; row <= std::min(size.rows, TextScreen::kRows); ++row) {
        for (int column = 1; column <= std::min(size.columns, TextScreen::kColumns); ++column) {
            if (count >= enough) return true;
            if (!looks[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)].blank())
                ++count;
        }
    }
    return count >= enough;
}

// The page's changes, by whichever is shorter: painting only the cells that changed, or
// erasing the terminal first (shorter after the page was cleared). `whole` erases always.
std::string paintChanges(SentTerminal& sent, const PageLooks& looks, PaintSetting setting,
                         bool whole, const RowMask& changedRows) {
    // Erasing starts from nothing on the terminal but the pen.
    const std::optional<Pen> penBefore = sent.pen;
    std::string changed;
    if (!whole) {
        Painter(sent, changed, looks, setting).paintRows(changedRows);
        // Erasing costs the erase and at least a byte for every glyph on the page; most
        // presents change a cell or two and need not paint the page a second time to know.
        if (changed.size() <= kEraseScreen.size() ||
            holdsGlyphs(looks, setting.size, changed.size() - kEraseScreen.size()))
            return changed;
    }
    SentTerminal erasedSent = sent;
    erasedSent.pen = penBefore;
    std::string erased;
    Painter erasing(erasedSent, erased, looks, setting);
    erasing.eraseAll();
    erasing.paintRows();
    if (!whole && erased.size() >= changed.size()) return changed;  // `sent` has the changes
    sent = erasedSent;
    return erased;
}

// Where the terminal shows the page's cursor: column 81 at 80, and within a smaller terminal.
CursorPlace visiblePlace(const TextScreen& screen, TerminalSize size) {
    return {std::clamp(screen.cursorRow(), 1, std::min(size.rows, TextScreen::kRows)),
            std::clamp(screen.cursorColumn(), 1, std::min(size.columns, TextScreen::kColumns))};
}

// Brings the terminal's cells in line with the page; the setting is kept for the cursor moves
// that follow.
PaintSetting paintPage(SentTerminal& sent, const TextScreen& screen,
                       const TerminalCapabilities& capabilities, TerminalSize size, bool whole,
                       bool cursorShown, std::string& out) {
    const RowMask rows = changedRows(sent, screen);
    refreshLooks(sent, screen, rows, capabilities.utf8);
    PaintSetting setting = settingFor(capabilities, size);
    if (cursorShown) setting.finalCursor = visiblePlace(screen, size);
    out += paintChanges(sent, sent.looks, setting, whole, rows);
    notePage(sent, screen);
    return setting;
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, TerminalSize size)
    : capabilities_(std::move(capabilities)), size_(size), sent_(std::make_unique<SentTerminal>()) {}

TerminalRenderer::~TerminalRenderer() = default;
TerminalRenderer::TerminalRenderer(TerminalRenderer&&) noexcept = default;
TerminalRenderer& TerminalRenderer::operator=(TerminalRenderer&&) noexcept = default;

void TerminalRenderer::resize(TerminalSize size) {
    size_ = size;
    repaint_ = true;
}

void TerminalRenderer::requestRepaint() { repaint_ = true; }

std::string TerminalRenderer::present(const TextScreen& screen, int bells) {
    if (!screen.inUse() || handedBack_) return {};
    std::string out;
    bool whole = !tookOver_ || repaint_;
    if (whole) {
        // Taking over, or again after a resize: nothing on the terminal can be trusted.
        *sent_ = SentTerminal{};
        if (capabilities_.autowrapControl) out += kAutowrapOff;
        tookOver_ = true;
        repaint_ = false;
    }
    bool shown = screen.cursorShape() != CursorShape::hidden;
    if (!shown && sent_->visibility != Visibility::hidden && capabilities_.cursorVisibility) {
        out += kCursorHidden;
        sent_->visibility = Visibility::hidden;
    }
    const PaintSetting setting = paintPage(*sent_, screen, capabilities_, size_, whole, shown, out);
    const PageLooks& looks = sent_->looks;
    if (shown) {
        // The cursor is shown while an answer is typed, and typing writes in the page's
        // colour: taking that pen now lets each typed character go out as its glyph alone.
        PenChange typing = changePen(sent_->pen, wishFor(penOf(screen.attribute()), false),
                                     setting.dialect);
        out += typing.sgr;
        sent_->pen = typing.pen;
        Painter painter(*sent_, out, looks, setting);
        painter.moveTo(visiblePlace(screen, size_));
        Shape shape =
            screen.cursorShape() == CursorShape::underline ? Shape::underline : Shape::block;
        if (sent_->shape != shape && capabilities_.cursorShape) {
            out += shape == Shape::underline ? kUnderlineCursor : kBlockCursor;
            sent_->shape = shape;
        }
        if (sent_->visibility != Visibility::shown && capabilities_.cursorVisibility) {
            out += kCursorShown;
            sent_->visibility = Visibility::shown;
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
    bool whole = repaint_;
    if (whole) *sent_ = SentTerminal{};
    const PaintSetting setting = paintPage(*sent_, screen, capabilities_, size_, whole, true, out);
    const PageLooks& looks = sent_->looks;
    Painter painter(*sent_, out, looks, setting);
    painter.moveTo(visiblePlace(screen, size_));
    if (sent_->pen != Pen{}) out += kColoursReset;
    if (sent_->shape != Shape::unknown) out += kOwnCursorShape;
    if (sent_->visibility != Visibility::shown && capabilities_.cursorVisibility)
        out += kCursorShown;
    if (capabilities_.autowrapControl) out += kAutowrapOn;
    if (bells > 0) out += kBell;  // bells rung together sound as one
    return out;
}

}  // namespace briq
