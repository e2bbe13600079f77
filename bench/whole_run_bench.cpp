// A whole run, answers typed key by key: every byte the program sends, against the bound for
// the same sequence of screens. The screens are read back from the emulator at the other end
// after each key, so the bound follows what the user saw, not what the program meant.

#include <cstdio>
#include <string>
#include <vector>

#include "bench_report.hpp"
#include "paint_bound.hpp"
#include "pty_child.hpp"
#include "support/pty_run.hpp"
#include "terminal_ways.hpp"
#include "vterm_picture.hpp"

namespace {

using namespace briq;
using namespace briq::bench;
using std::chrono::milliseconds;

constexpr const char* kAnswers[] = {"Mira", "555 0123", "The Lighthouse", "Group A", "", "", "",
                                    "Keeper", "Old Salt", "Blue and gold please", "", "", "", ""};
constexpr milliseconds kQuiet{40};

struct Mode {
    const char* name;
    bool utf8;
    bool trueColour;
    const char* term = nullptr;  // the entry, when not the form's usual one
};

int measure(const Mode& mode) {
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    testing::PtyOptions options;
    options.directory = folder.path();
    options.encoding = mode.utf8 ? testing::VtermEncoding::utf8 : testing::VtermEncoding::cp437;
    if (mode.trueColour) options.environment.push_back("COLORTERM=truecolor");
    const std::string term = mode.term != nullptr ? mode.term : terminalFor(mode.utf8);
    options.environment.push_back("TERM=" + term);
    testing::PtyRun run(BRIQ_REQ_BINARY, options);
    const bool boldIsBright = !mode.utf8 && !mode.trueColour;

    std::vector<TermPicture> screens;
    // A typed character is echoed behind the shown cursor; everything else is the form's
    // painting, with the cursor hidden meanwhile.
    auto snapshot = [&](bool typed = false) {
        screens.push_back(pictureOfTerminal(run.terminal(), boldIsBright));
        screens.back().paintedWithCursorHidden = !typed;
    };
    if (!run.waitForText("Choose the artist")) {
        report({"whole run", std::string(mode.name) + ": start", "the first question never came", "", Verdict::miss});
        return 1;
    }
    run.settle(kQuiet);
    snapshot();
    for (const char* answer : kAnswers) {
        for (const char* c = answer; *c != '\0'; ++c) {
            run.type(std::string(1, *c));
            run.settle(kQuiet);
            snapshot(true);
        }
        run.type("\r");
        run.settle(kQuiet);
        snapshot();
    }
    if (!run.waitForText("logon as:")) {
        report({"whole run", std::string(mode.name) + ": closing", "never came", "", Verdict::miss});
        return 1;
    }
    run.settle(kQuiet);
    snapshot();
    run.type(" ");
    if (run.waitForExit() != 0) {
        report({"whole run", std::string(mode.name) + ": end", "the run did not end normally", "", Verdict::miss});
        return 1;
    }
    snapshot();
    screens.back().coloursReset = true;  // the terminal is handed back with its own colours

    const BoundWays ways = boundWaysFor(term, !mode.utf8);
    PaintBound bound(BoundDialect{mode.utf8, mode.trueColour, ways});
    std::size_t least = 0;
    for (const TermPicture& screen : screens) least = bound.showNext(screen);
    const BoundParts parts = bound.parts();
    const std::size_t sent = run.received().size();
    const double over = static_cast<double>(sent) / static_cast<double>(least);
    char text[200];
    std::snprintf(text, sizeof text, "%zu B over %zu screens: glyphs %zu, blanks %zu, moves %zu, colours %zu, modes %zu",
                  least, screens.size(), parts.glyphs, parts.blanks, parts.moves, parts.colours, parts.modes);
    report({"whole run", std::string(mode.name) + ": bound (" + term + ": " + describe(ways) + ")", text, "", Verdict::info});
    report({"whole run", std::string(mode.name) + ": sent / bound",
            std::to_string(sent) + " B = " + ratio(over) + " x bound", "<= 1.05 x bound",
            verdictOf(over <= 1.05)});
    return 0;
}

}  // namespace

int main() {
    const Mode modes[] = {{"utf8/16 colours", true, false},
                          {"cp437/16 colours", false, false},
                          {"utf8/24-bit", true, true},
                          {"utf8/screen-256color", true, false, "screen-256color"},
                          {"utf8/tmux-256color", true, false, "tmux-256color"}};
    report({"whole run", "the bound assumes", kBoundAssumptions, "", Verdict::info});
    int failures = 0;
    for (const Mode& mode : modes) failures += measure(mode);
    return failures > 0 ? 1 : 0;
}
