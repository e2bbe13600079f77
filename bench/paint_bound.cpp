#include "paint_bound.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "console/page_palette.hpp"
#include "console/utf8.hpp"

namespace briq::bench {

namespace {

constexpr long kNever = std::numeric_limits<long>::max() / 4;
constexpr int kUnknownPen = kPenStates - 1;

struct PenState {
    int foreground = kOwnColour;
    int background = kOwnColour;
    bool blink = false;
};

int penIndex(const PenState& p) {
    return ((p.foreground + 1) * 9 + (p.background + 1)) * 2 + (p.blink ? 1 : 0);
}

PenState penAt(int index) {
    return PenState{index / 18 - 1, (index / 2) % 9 - 1, index % 2 == 1};
}

int digits(int n) { return static_cast<int>(std::to_string(n).size()); }

// CSI n X with the parameter left out when it is 1.
int relativeMove(int n) { return 3 + (n > 1 ? digits(n) : 0); }
int absoluteMove(int row, int column) {
    return 3 + (row > 1 ? digits(row) : 0) + (column > 1 ? 1 + digits(column) : 0);
}

int glyphBytes(char32_t glyph, bool utf8) {
    return utf8 ? static_cast<int>(utf8::encodedLength(glyph)) : 1;
}

int rgbParamBytes(int colour) {
    const PageColour& rgb = kPagePalette[static_cast<std::size_t>(colour)];
    // "38;2;" then three numbers with two separators.
    return 5 + digits(rgb.red) + digits(rgb.green) + digits(rgb.blue) + 2;
}

// The bytes of one SGR parameter list: CSI, the parameters with their separators, m.
int sgrLength(const std::vector<int>& params) {
    int length = 3;
    for (int p : params) length += p;
    return length + static_cast<int>(params.size()) - 1;
}

bool bold(const PenState& p) { return p.foreground >= 8; }

// The parameters that set a pen from the terminal's own colours (after a reset).
std::vector<int> paramsFromReset(const PenState& to, BoundDialect d) {
    std::vector<int> params{1};  // "0"
    const bool bbs = !d.utf8 && !d.trueColour;
    if (to.foreground != kOwnColour) {
        if (bbs && bold(to)) params.push_back(1);
        params.push_back(d.trueColour ? rgbParamBytes(to.foreground) : 2);
    }
    if (to.background != kOwnColour) params.push_back(d.trueColour ? rgbParamBytes(to.background) : 2);
    if (to.blink) params.push_back(1);
    return params;
}

// Only what changes; empty optional when the dialect cannot switch something off so.
std::optional<std::vector<int>> paramsFromPen(const PenState& from, const PenState& to,
                                              BoundDialect d) {
    // ANSI-BBS terminals know neither 22, 25, 39 nor 49; only a reset takes those back.
    const bool modern = d.utf8;
    const bool bbs = !d.utf8 && !d.trueColour;
    std::vector<int> params;
    if (to.foreground != from.foreground) {
        if (to.foreground == kOwnColour) {
            if (!modern) return std::nullopt;
            params.push_back(2);  // 39
        } else if (bbs) {
            if (bold(from) && !bold(to)) return std::nullopt;
            if (bold(to) && !bold(from)) params.push_back(1);
            if (from.foreground == kOwnColour || (from.foreground & 7) != (to.foreground & 7))
                params.push_back(2);
        } else {
            params.push_back(d.trueColour ? rgbParamBytes(to.foreground) : 2);
        }
    }
    if (to.background != from.background) {
        if (to.background == kOwnColour && !modern) return std::nullopt;
        params.push_back(to.background == kOwnColour || !d.trueColour ? 2
                                                                      : rgbParamBytes(to.background));
    }
    if (to.blink != from.blink) {
        if (!to.blink && !modern) return std::nullopt;
        params.push_back(to.blink ? 1 : 2);
    }
    return params;
}

int computeSgr(int fromIndex, int toIndex, BoundDialect d) {
    if (toIndex == kUnknownPen) return -1;
    const PenState to = penAt(toIndex);
    std::vector<int> reset = paramsFromReset(to, d);
    // A reset alone is CSI m; with colours its 0 is left out, CSI ;34m.
    int best = reset.size() == 1 ? 3 : sgrLength(reset) - 1;
    if (fromIndex != kUnknownPen) {
        if (fromIndex == toIndex) return 0;
        if (auto params = paramsFromPen(penAt(fromIndex), to, d))
            best = std::min(best, params->empty() ? 0 : sgrLength(*params));
    }
    return best;
}

// What a write needs of the pen: all of it for a glyph, only the background for a blank.
struct Need {
    std::optional<int> foreground;
    int background = kOwnColour;
    std::optional<bool> blink;
};

Need needFor(const TermCell& cell) {
    if (cell.blank()) return Need{std::nullopt, cell.background, std::nullopt};
    return Need{cell.foreground, cell.background, cell.blink};
}

bool looksSame(const TermCell& shown, const TermCell& wanted) {
    if (shown.glyph != wanted.glyph || shown.background != wanted.background) return false;
    return wanted.blank() || (shown.foreground == wanted.foreground && shown.blink == wanted.blink);
}

}  // namespace

struct PaintBound::Way {
    Costs costs;
    BoundParts parts;
    std::optional<Place> cursor;
    std::optional<Place> wrapsTo;  // where the next glyph lands, after one in the last column
};

PaintBound::PaintBound(BoundDialect dialect)
    : dialect_(dialect), sgr_(static_cast<std::size_t>(kPenStates * kPenStates)),
      costs_(kPenStates, kNever) {
    for (int from = 0; from < kPenStates; ++from)
        for (int to = 0; to < kPenStates; ++to)
            sgr_[static_cast<std::size_t>(from * kPenStates + to)] = computeSgr(from, to, dialect);
    costs_[kUnknownPen] = 0;
    // A terminal taken over is taken to be in its defaults: autowrap on, the cursor shown in
    // its own shape. Keeping any of them costs nothing, as a lower bound must assume.
    shown_.modes = TermModes{1, 0, 1};
}

int PaintBound::sgrBytes(int from, int to) const {
    return sgr_[static_cast<std::size_t>(from * kPenStates + to)];
}

namespace {

// The pen path: after this write the pen stands in a state that meets the need.
void require(PaintBound::Costs& costs, const Need& need, const std::vector<int>& sgr) {
    std::vector<int> reachable;
    for (int s = 0; s < kPenStates; ++s)
        if (costs[static_cast<std::size_t>(s)] < kNever) reachable.push_back(s);
    PaintBound::Costs next(kPenStates, kNever);
    auto consider = [&](int to) {
        long best = kNever;
        for (int from : reachable) {
            int step = sgr[static_cast<std::size_t>(from * kPenStates + to)];
            if (step < 0) continue;
            best = std::min(best, costs[static_cast<std::size_t>(from)] + step);
        }
        next[static_cast<std::size_t>(to)] = best;
    };
    const int fgFirst = need.foreground ? *need.foreground : kOwnColour;
    const int fgLast = need.foreground ? *need.foreground : 15;
    for (int fg = fgFirst; fg <= fgLast; ++fg) {
        for (int blink = 0; blink <= 1; ++blink) {
            if (need.blink && *need.blink != (blink == 1)) continue;
            consider(penIndex(PenState{fg, need.background, blink == 1}));
        }
    }
    costs = std::move(next);
}

struct Mover {
    bool utf8;
    BoundWays ways;
    const TermPicture& wanted;
    const std::array<TermCell, TermPicture::kRows * TermPicture::kColumns>& shown;

    bool correct(int row, int column) const {
        std::size_t i = static_cast<std::size_t>((row - 1) * TermPicture::kColumns + column - 1);
        return looksSame(shown[i], wanted.cells[i]);
    }

    // Writing the cells in between again, when they are all right already.
    std::optional<int> rewrite(int row, int from, int to) const {
        int bytes = 0;
        for (int column = from; column < to; ++column) {
            if (!correct(row, column)) return std::nullopt;
            bytes += glyphBytes(wanted.at(row, column).glyph, utf8);
        }
        return bytes;
    }

    // A glyph written where the last one's wrap put it needs no move at all.
    int cost(const std::optional<PaintBound::Place>& from, PaintBound::Place to,
             const std::optional<PaintBound::Place>& wrapsTo = std::nullopt) const {
        if ((from && *from == to) || (wrapsTo && *wrapsTo == to)) return 0;
        int best = absoluteMove(to.row, to.column);
        if (!from) return best;
        constexpr int kNone = 1 << 20;  // no way at all
        const int dr = to.row - from->row;
        int vertical = dr == 0 ? 0 : kNone;
        if (dr != 0 && ways.relative) vertical = relativeMove(dr > 0 ? dr : -dr);
        if (dr > 0 && ways.lineFeed) vertical = std::min(vertical, dr);
        const int dc = to.column - from->column;
        int horizontal = dc == 0 ? 0 : kNone;
        if (dc != 0) {
            if (ways.columnAddress) horizontal = std::min(horizontal, 3 + (to.column > 1 ? digits(to.column) : 0));
            if (ways.carriageReturn && to.column == 1) horizontal = std::min(horizontal, 1);
            if (ways.carriageReturn && ways.relative && to.column > 1)
                horizontal = std::min(horizontal, 1 + relativeMove(to.column - 1));
            if (ways.relative) horizontal = std::min(horizontal, relativeMove(dc > 0 ? dc : -dc));
            if (dc < 0 && ways.backspace) horizontal = std::min(horizontal, -dc);
            if (dc > 0 && dr == 0)
                if (auto again = rewrite(to.row, from->column, to.column))
                    horizontal = std::min(horizontal, *again);
        }
        return std::min(best, vertical + horizontal);
    }
};

}  // namespace

PaintBound::Way PaintBound::paint(const TermPicture& next, std::optional<int> eraseBackground) const {
    Way way{costs_, {}, cursor_, wrapsTo_};
    auto shown = shown_.cells;
    if (eraseBackground) {
        require(way.costs, Need{std::nullopt, *eraseBackground, std::nullopt}, sgr_);
        way.parts.blanks += 4;  // CSI 2 J
        way.wrapsTo.reset();
        for (TermCell& cell : shown) cell = TermCell{U' ', -2, *eraseBackground, false};
    }
    Mover mover{dialect_.utf8, dialect_.ways, next, shown};
    constexpr int kColumns = TermPicture::kColumns;

    struct Item {
        Place place;
        int blanks = 0;  // 0: one glyph; else a run of blanks of this many cells
        bool toRowEnd = false;
    };
    std::vector<Item> items;
    for (int row = 1; row <= TermPicture::kRows; ++row) {
        for (int column = 1; column <= kColumns;) {
            if (mover.correct(row, column)) {
                ++column;
                continue;
            }
            const TermCell& cell = next.at(row, column);
            if (!cell.blank()) {
                items.push_back({{row, column}});
                ++column;
                continue;
            }
            int end = column;     // the last changed cell of the run
            int reach = column;   // the last blank of this background
            while (reach < kColumns && next.at(row, reach + 1).blank() &&
                   next.at(row, reach + 1).background == cell.background) {
                ++reach;
                if (!mover.correct(row, reach)) end = reach;
            }
            items.push_back({{row, column}, end - column + 1, reach == kColumns});
            column = end + 1;
        }
    }

    // The cursor after a glyph at `p`, and where the next glyph lands if not there.
    struct After {
        std::optional<Place> cursor;
        std::optional<Place> wrapsTo;
    };
    auto after = [&](Place p) -> After {
        if (p.column < kColumns) return {Place{p.row, p.column + 1}, std::nullopt};
        const bool lastRow = p.row == TermPicture::kRows;
        switch (dialect_.ways.wrap) {
        case BoundWays::Wrap::stays: return {p, std::nullopt};
        case BoundWays::Wrap::waits:
            return {p, lastRow ? std::nullopt : std::optional<Place>(Place{p.row + 1, 1})};
        case BoundWays::Wrap::atOnce:
            if (lastRow) return {p, std::nullopt};  // it would scroll: priced as if it stayed
            return {Place{p.row + 1, 1}, Place{p.row + 1, 1}};
        }
        return {p, std::nullopt};
    };
    const bool cursorShown = next.modes.cursorVisible == 1;
    const Place cursorPlace{next.cursorRow, next.cursorColumn};

    // Spaces for the run's changed cells; over a gap of cells that are right already, the
    // cheaper of writing them again and moving (the gaps are cells the shown picture has).
    auto spacesCost = [&](const Item& item) {
        const int row = item.place.row;
        const int last = item.place.column + item.blanks - 1;
        int bytes = 0;
        for (int column = item.place.column; column <= last;) {
            if (!mover.correct(row, column)) {
                ++bytes;
                ++column;
                continue;
            }
            int end = column;
            while (end < last && mover.correct(row, end + 1)) ++end;
            bytes += std::min(end - column + 1, mover.cost(Place{row, column}, Place{row, end + 1}));
            column = end + 1;
        }
        return bytes;
    };

    auto markDone = [&](int row, int first, int last) {
        for (int c = first; c <= last; ++c)
            shown[static_cast<std::size_t>((row - 1) * kColumns + c - 1)] = next.at(row, c);
    };

    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        way.parts.moves += static_cast<std::size_t>(mover.cost(way.cursor, item.place, way.wrapsTo));
        const TermCell& cell = next.at(item.place.row, item.place.column);
        require(way.costs, needFor(cell), sgr_);
        if (item.blanks == 0) {
            way.parts.glyphs += static_cast<std::size_t>(glyphBytes(cell.glyph, dialect_.utf8));
            markDone(item.place.row, item.place.column, item.place.column);
            const After next = after(item.place);
            way.cursor = next.cursor;
            way.wrapsTo = next.wrapsTo;
            continue;
        }
        const int spaces = spacesCost(item);  // before the run counts as done
        markDone(item.place.row, item.place.column, item.place.column + item.blanks - 1);
        std::optional<Place> following;
        const bool cellFollows = i + 1 < items.size();  // a wrap helps a cell, not the cursor
        if (cellFollows) following = items[i + 1].place;
        else if (cursorShown) following = cursorPlace;
        struct Choice {
            int bytes;
            After cursor;
        };
        std::vector<Choice> choices{
            {spaces, after({item.place.row, item.place.column + item.blanks - 1})}};
        // Without bce an erase gives the terminal's own background, which only cells in
        // that background may show.
        const bool erases = dialect_.ways.backgroundErase || cell.background == kOwnColour;
        const After stays{item.place, std::nullopt};
        if (erases && dialect_.ways.eraseCharacters) choices.push_back({relativeMove(item.blanks), stays});
        if (erases && item.toRowEnd && dialect_.ways.eraseLine) choices.push_back({3, stays});
        long best = kNever;
        Choice chosen = choices.front();
        for (const Choice& choice : choices) {
            const std::optional<Place> wrapsTo = cellFollows ? choice.cursor.wrapsTo : std::nullopt;
            long total = choice.bytes +
                         (following ? mover.cost(choice.cursor.cursor, *following, wrapsTo) : 0);
            if (total < best) {
                best = total;
                chosen = choice;
            }
        }
        way.parts.blanks += static_cast<std::size_t>(chosen.bytes);
        way.cursor = chosen.cursor.cursor;
        way.wrapsTo = chosen.cursor.wrapsTo;
    }
    if (cursorShown) {
        way.parts.moves += static_cast<std::size_t>(mover.cost(way.cursor, cursorPlace));
        way.cursor = cursorPlace;
        way.wrapsTo.reset();
    }
    if (next.coloursReset) require(way.costs, Need{kOwnColour, kOwnColour, false}, sgr_);
    const long fixed = static_cast<long>(way.parts.total());
    for (long& c : way.costs)
        if (c < kNever) c += fixed;
    return way;
}

std::size_t PaintBound::modeBytes(const TermPicture& picture, bool paints) const {
    const TermModes& now = shown_.modes;
    const TermModes& next = picture.modes;
    std::size_t bytes = 0;
    if (next.autowrap >= 0 && next.autowrap != now.autowrap) bytes += 5;            // CSI ? 7 l/h
    int visibleWhilePainting = now.cursorVisible;
    if (picture.paintedWithCursorHidden && paints) {
        if (now.cursorVisible != 0) bytes += 6;  // CSI ? 25 l
        visibleWhilePainting = 0;
    }
    if (next.cursorVisible >= 0 && next.cursorVisible != visibleWhilePainting) bytes += 6;  // ? 25
    if (next.cursorVisible == 1 && next.cursorShape >= 0 && next.cursorShape != now.cursorShape)
        bytes += next.cursorShape == 0 ? 4 : 5;  // CSI SP q, CSI n SP q
    return bytes;
}

std::size_t PaintBound::showNext(const TermPicture& next) {
    std::vector<Way> ways;
    ways.push_back(paint(next, std::nullopt));
    const long plain = *std::min_element(ways[0].costs.begin(), ways[0].costs.end());
    // An erase pays only when it leaves less to write than painting over what is there;
    // it always needs every glyph written, so skip it when that alone costs more.
    long glyphsAlone = *std::min_element(costs_.begin(), costs_.end());
    std::array<bool, 9> blankBackgrounds{};  // the terminal's own, then 0-7
    for (const TermCell& cell : next.cells) {
        if (!cell.blank()) glyphsAlone += glyphBytes(cell.glyph, dialect_.utf8);
        else if (cell.background >= kOwnColour)
            blankBackgrounds[static_cast<std::size_t>(cell.background + 1)] = true;
    }
    if (glyphsAlone < plain) {
        // Without bce the screen erases only to the terminal's own background.
        const int last = dialect_.ways.backgroundErase ? 7 : kOwnColour;
        for (int bg = kOwnColour; bg <= last; ++bg)
            if (blankBackgrounds[static_cast<std::size_t>(bg + 1)]) ways.push_back(paint(next, bg));
    }
    std::size_t chosen = 0;
    long chosenCost = kNever;
    Costs merged(kPenStates, kNever);
    for (std::size_t w = 0; w < ways.size(); ++w) {
        long least = *std::min_element(ways[w].costs.begin(), ways[w].costs.end());
        if (least < chosenCost) {
            chosenCost = least;
            chosen = w;
        }
        for (std::size_t s = 0; s < merged.size(); ++s) merged[s] = std::min(merged[s], ways[w].costs[s]);
    }
    const BoundParts& painted = ways[chosen].parts;
    const std::size_t modes = modeBytes(next, painted.glyphs + painted.blanks > 0);
    for (long& c : merged)
        if (c < kNever) c += static_cast<long>(modes);
    costs_ = std::move(merged);
    cursor_ = ways[chosen].cursor;
    wrapsTo_ = ways[chosen].wrapsTo;
    const BoundParts& p = ways[chosen].parts;
    fixedParts_.glyphs += p.glyphs;
    fixedParts_.blanks += p.blanks;
    fixedParts_.moves += p.moves;
    fixedParts_.modes += modes;

    TermModes kept = shown_.modes;
    shown_ = next;
    if (next.modes.autowrap < 0) shown_.modes.autowrap = kept.autowrap;
    if (next.modes.cursorVisible < 0) shown_.modes.cursorVisible = kept.cursorVisible;
    if (next.modes.cursorVisible != 1 || next.modes.cursorShape < 0)
        shown_.modes.cursorShape = kept.cursorShape;
    return static_cast<std::size_t>(*std::min_element(costs_.begin(), costs_.end()));
}

BoundParts PaintBound::parts() const {
    BoundParts p = fixedParts_;
    const std::size_t total =
        static_cast<std::size_t>(*std::min_element(costs_.begin(), costs_.end()));
    const std::size_t others = p.glyphs + p.blanks + p.moves + p.modes;
    p.colours = total > others ? total - others : 0;
    return p;
}

}  // namespace briq::bench
