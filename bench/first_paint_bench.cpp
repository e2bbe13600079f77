// First paint: the built program started on a pseudo-terminal, until the shipped picture and
// the first question are on the screen. Its bytes against a bound worked out from what the
// emulator then shows, priced with the ways of the terminal's terminfo entry; ncurses paints
// the same screen in the same run, inside this process (bytes) and as a program of its own
// on a pseudo-terminal (bytes, start-up time, peak memory).

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_report.hpp"
#include "ncurses_paint.hpp"
#include "paint_bound.hpp"
#include "pty_child.hpp"
#include "support/pty_run.hpp"
#include "terminal_ways.hpp"
#include "vterm_picture.hpp"

namespace {

using namespace briq;
using namespace briq::bench;
using std::chrono::milliseconds;
using Millis = std::chrono::duration<double, std::milli>;

struct Mode {
    const char* name;
    bool utf8;
    bool trueColour;
    bool ncurses;  // ncurses has a 16-colour entry for this terminal to paint with
    const char* term = nullptr;  // the entry, when not the form's usual one
};

struct Started {
    double milliseconds = 0;  // from the start until the first paint was complete
    std::size_t bytes = 0;
    long rssKiB = -1;
};

// The ncurses program on a pseudo-terminal of its own, painting `picture`.
std::optional<Started> ncursesProgram(const std::string& picture, const Mode& mode,
                                      const std::string& terminfoDir) {
    std::vector<std::string> env = programEnvironment(mode.utf8);
    if (!terminfoDir.empty()) env.push_back("TERMINFO=" + terminfoDir);
    const auto start = PtyChild::Clock::now();
    PtyChild child(BRIQ_NCURSES_PAGE_BINARY, env, "/", std::nullopt,
                   {picture, mode.utf8 ? "utf8" : "cp437", mode.utf8 ? "" : "bold"});
    std::string painted = child.readUntilQuiet(milliseconds(100), milliseconds(5000));
    if (painted.empty()) return std::nullopt;
    Started s;
    s.milliseconds = Millis(PtyChild::Clock::now() - start).count() - 100;  // less the quiet
    s.bytes = painted.size();
    s.rssKiB = peakRssKiB(child.pid());
    child.type("q");
    child.waitForExit(milliseconds(2000));
    return s;
}

int measure(const Mode& mode, const std::string& scratch) {
    const std::string name = mode.name;
    const std::string term = mode.term != nullptr ? mode.term : terminalFor(mode.utf8);
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    testing::PtyOptions options;
    options.directory = folder.path();
    options.encoding = mode.utf8 ? testing::VtermEncoding::utf8 : testing::VtermEncoding::cp437;
    options.environment.push_back("TERM=" + term);
    if (mode.trueColour) options.environment.push_back("COLORTERM=truecolor");
    const auto start = testing::PtyRun::Clock::now();
    testing::PtyRun run(BRIQ_REQ_BINARY, options);
    if (!run.waitForText("Choose the artist")) {
        report({"first paint", name + ": start", "the first question never came", "", Verdict::miss});
        return 1;
    }
    const double startup = Millis(testing::PtyRun::Clock::now() - start).count();
    run.settle(milliseconds(100));
    const std::size_t sent = run.received().size();
    const long rss = peakRssKiB(run.pid());
    TermPicture shown = pictureOfTerminal(run.terminal(), !mode.utf8 && !mode.trueColour);
    shown.paintedWithCursorHidden = true;  // the form paints; nothing is typed yet

    const BoundWays ways = boundWaysFor(term, !mode.utf8);
    PaintBound bound(BoundDialect{mode.utf8, mode.trueColour, ways});
    const std::size_t least = bound.showNext(shown);
    const BoundParts parts = bound.parts();
    char text[200];
    std::snprintf(text, sizeof text, "%zu B: glyphs %zu, blanks %zu, moves %zu, colours %zu, modes %zu",
                  least, parts.glyphs, parts.blanks, parts.moves, parts.colours, parts.modes);
    report({"first paint", name + ": bound (" + term + ": " + describe(ways) + ")", text, "", Verdict::info});
    const double over = static_cast<double>(sent) / static_cast<double>(least);
    report({"first paint", name + ": program / bound", std::to_string(sent) + " B = " + ratio(over) + " x bound",
            "<= 1.05 x bound", verdictOf(over <= 1.05)});
    std::snprintf(text, sizeof text, "%.1f ms, peak RSS %.1f MiB", startup, static_cast<double>(rss) / 1024.0);
    report({"first paint", name + ": program start-up, memory", text, "", Verdict::info});
    if (!mode.ncurses) return 0;

    // ncurses on the same screen. BBS terminals know no REP, and ncurses could not repeat a
    // raw CP437 byte anyway, so in raw CP437 its entry is the same without REP.
    const std::string terminfo = mode.utf8 ? "" : entryWithoutRepeat(term, scratch + "/terminfo");
    const std::string entry = term + (terminfo.empty() ? "" : " w/o rep");
    const std::size_t theirs =
        ncursesPaintBytes(shown, NcursesSetup{term, terminfo, mode.utf8, !mode.utf8});
    if (theirs == 0) {
        report({"first paint", name + ": ncurses (" + entry + ")", "could not start", "", Verdict::miss});
        return 0;
    }
    report({"first paint", name + ": program vs ncurses (" + entry + ")",
            std::to_string(sent) + " B vs " + std::to_string(theirs) + " B", "fewer than ncurses",
            verdictOf(sent < theirs)});
    if (mode.term != nullptr) return 0;  // start-up and memory are the usual entry's alone
    const std::string picture = scratch + "/" + (mode.utf8 ? "utf8" : "cp437") + ".picture";
    if (!writePicture(shown, picture)) return 1;
    if (auto program = ncursesProgram(picture, mode, terminfo)) {
        std::snprintf(text, sizeof text, "%.1f ms, peak RSS %.1f MiB, %zu B", program->milliseconds,
                      static_cast<double>(program->rssKiB) / 1024.0, program->bytes);
        report({"first paint", name + ": ncurses program start-up, memory", text, "", Verdict::info});
    } else {
        report({"first paint", name + ": ncurses program", "painted nothing", "", Verdict::miss});
    }
    return 0;
}

}  // namespace

int main() {
    char scratch[] = "/tmp/briq-bench-XXXXXX";
    if (::mkdtemp(scratch) == nullptr) return 2;
    const Mode modes[] = {
        {"utf8/16 colours", true, false, true},
        {"utf8/24-bit", true, true, false},
        {"cp437/16 colours", false, false, true},
        // Entries without bce: blanks in a colour are written, not erased.
        {"utf8/screen-256color", true, false, true, "screen-256color"},
        {"utf8/tmux-256color", true, false, true, "tmux-256color"},
    };
    report({"first paint", "the bound assumes", kBoundAssumptions, "", Verdict::info});
    int failures = 0;
    for (const Mode& mode : modes) failures += measure(mode, scratch);
    std::filesystem::remove_all(scratch);
    return failures > 0 ? 1 : 0;
}
