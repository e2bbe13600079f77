// First paint of the shipped picture: the bytes the renderer sends for it, against a bound
// worked out from the page alone and against ncurses painting the same page.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_report.hpp"
#include "console/text_screen.hpp"
#include "form/picture_loader.hpp"
#include "host/posix_file_system.hpp"
#include "host/terminal_renderer.hpp"
#include "ncurses_paint.hpp"
#include "paint_bound.hpp"
#include "terminal_picture.hpp"

namespace {

using namespace briq;
using namespace briq::bench;

// The page as the program has it when it first shows it: cleared, picture stored, cursor
// hidden.
TextScreen pictureScreen(const std::filesystem::path& picture) {
    TextScreen screen;
    screen.clear();
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(picture.parent_path());
    PosixFileSystem files;
    loadPicture(files, screen);
    std::filesystem::current_path(before);
    screen.setColour(15, 0);
    return screen;
}

struct Mode {
    const char* name;
    bool utf8;
    bool trueColour;
    // ncurses on a terminal of the same kind, where one is installed.
    std::optional<NcursesSetup> ncurses;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_first_paint PICTURE\n");
        return 2;
    }
    const TextScreen screen = pictureScreen(argv[1]);
    const TermPicture page = pictureOfPage(screen);

    char scratch[] = "/tmp/briq-bench-XXXXXX";
    if (::mkdtemp(scratch) == nullptr) return 2;
    // BBS terminals know no REP, and ncurses could not repeat a raw CP437 byte anyway.
    const std::string ansiWithoutRep = entryWithoutRepeat("ansi", std::string(scratch) + "/terminfo");

    const Mode modes[] = {
        {"utf8/16 colours", true, false, NcursesSetup{"xterm-256color", "", true, false}},
        {"utf8/24-bit", true, true, std::nullopt},
        {"cp437/16 colours", false, false, NcursesSetup{"ansi", ansiWithoutRep, false, true}},
        {"cp437/24-bit", false, true, std::nullopt},
    };
    for (const Mode& mode : modes) {
        TerminalCapabilities caps{mode.utf8, mode.trueColour, "xterm"};
        TerminalRenderer renderer(caps, TerminalSize{25, 80});
        const std::size_t sent = renderer.present(screen).size();

        PaintBound bound(BoundDialect{mode.utf8, mode.trueColour});
        const std::size_t least = bound.showNext(page);
        const BoundParts parts = bound.parts();
        const double over = static_cast<double>(sent) / static_cast<double>(least);
        char partsText[160];
        std::snprintf(partsText, sizeof partsText, "%zu B: glyphs %zu, blanks %zu, moves %zu, colours %zu, modes %zu",
                      least, parts.glyphs, parts.blanks, parts.moves, parts.colours, parts.modes);
        report({"first paint", std::string(mode.name) + ": bound", partsText, "", Verdict::info});
        report({"first paint", std::string(mode.name) + ": renderer / bound",
                std::to_string(sent) + " B = " + ratio(over) + " x bound", "<= 1.10 x bound",
                verdictOf(over <= 1.10)});
        if (mode.ncurses) {
            const std::size_t theirs = ncursesPaintBytes(page, *mode.ncurses);
            if (theirs == 0) {
                report({"first paint", std::string(mode.name) + ": ncurses (" + mode.ncurses->term + ")",
                        "could not start", "", Verdict::miss});
                continue;
            }
            std::string entry = mode.ncurses->term + (mode.ncurses->terminfoDir.empty() ? "" : " w/o rep");
            report({"first paint", std::string(mode.name) + ": renderer vs ncurses (" + entry + ")",
                    std::to_string(sent) + " B vs " + std::to_string(theirs) + " B",
                    "fewer than ncurses", verdictOf(sent < theirs)});
        }
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
