#include "host/terminal/blank_run.hpp"

#include <optional>

namespace briq {

namespace {

// Where the cursor goes after the run: the next cell to paint, else the place the cursor
// must end at.
struct Target {
    CursorPlace place;
    bool cell;  // a cell to paint; else the place the cursor must end at
};

std::optional<Target> targetAfter(const BlankRun& run, const PaintView& view,
                                  const PaintSetting& setting) {
    if (auto next = view.nextChange(run.row, run.last)) return Target{*next, true};
    if (setting.finalCursor) return Target{*setting.finalCursor, false};
    return std::nullopt;
}

// What it costs from here to go on at `target`: the move, and the colour change its cell
// needs.
std::size_t costOnTo(const Target& target, const CellWriter& writer, const PaintView& view) {
    std::size_t cost = writer.moveCost(target.place, target.cell);
    if (target.cell) cost += writer.penCost(view.wishAt(target.place.row, target.place.column));
    return cost;
}

}  // namespace

void paintBlankRun(const BlankRun& run, SentTerminal& sent, std::string& out,
                   const PaintView& view, const PaintSetting& setting) {
    CellWriter writer(sent, out, view, setting);
    const std::optional<Target> next = targetAfter(run, view, setting);
    const SentTerminal::RowState before = sent.saveRow(run.row);
    const std::size_t start = out.size();
    std::optional<std::string> bestBytes;
    std::optional<SentTerminal::RowState> bestState;
    std::size_t bestCost = 0;
    // Each way is tried from the same start: its bytes and the row it leaves are kept when
    // it is the cheapest so far, then both are put back for the next try.
    auto consider = [&] {
        const std::size_t cost = out.size() - start + (next ? costOnTo(*next, writer, view) : 0);
        if (!bestBytes || cost < bestCost) {
            bestCost = cost;
            bestBytes = out.substr(start);
            bestState = sent.saveRow(run.row);
        }
        out.resize(start);
        sent.restoreRow(before);
    };
    for (int c = run.first; c <= run.last; ++c)
        if (view.changed(run.row, c)) writer.paintCell(run.row, c);
    consider();
    const int background = view.look(run.row, run.first).pen.background;
    if (setting.mayEraseTo(background)) {
        if (setting.eraseCharacters) {
            writer.erase(run.row, run.first, run.last, false);
            consider();
        }
        // On a terminal wider than the page, EL also erases what lies beyond it, which must
        // stay as the last erase of the whole screen left it.
        const bool beyondKept = setting.size.columns <= TextScreen::kColumns ||
                                background == sent.outsideBackground;
        if (run.reachesRowEnd && setting.eraseLine && beyondKept) {
            writer.erase(run.row, run.first, run.last, true);
            consider();
        }
    }
    out += *bestBytes;
    sent.restoreRow(*bestState);
}

}  // namespace briq
