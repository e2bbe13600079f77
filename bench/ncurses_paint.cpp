// Paints a picture through ncurses, counts the bytes one such paint sends, and passes pictures
// between programs as text files. The counting function opens a screen that writes to a temporary
// file, runs the same painter on it and takes the file's size. The painter works on ncurses'
// current screen, so initscr or newterm must have succeeded first. The picture reader accepts what
// the writer produces, tied to it by a shared header line.
#define NCURSES_WIDECHAR 1
#include "ncurses_paint.hpp"

#include <curses.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace briq::bench {

namespace {

// PC palette order (blue first) to the ANSI order ncurses numbers colours in (red first).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Sets an environment variable for the object's lifetime, then puts the earlier state back. The
// name is kept as a pointer, so it must outlive the object; string literals do.
class Environment {
public:
    Environment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~Environment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    // No value means the variable was unset before, which the destructor restores differently from
    // an empty one.
    std::optional<std::string> old_;
};

}  // namespace

void paintWithNcurses(const TermPicture& picture, const NcursesSetup& setup) {
    start_color();
    curs_set(0);

    std::map<std::tuple<int, int>, short> pairs;
    auto pairFor = [&](const TermCell& cell) {
        // Bright red, 12, maps to kAnsi[4] = 1 and gets 8 added, giving 9; with brightAsBold it
        // stays 1 and attributesFor adds A_BOLD.
        int fg = kAnsi[cell.foreground & 7] + (cell.foreground >= 8 && !setup.brightAsBold ? 8 : 0);
        int bg = kAnsi[cell.background & 7];
        auto key = std::make_tuple(fg, bg);
        auto found = pairs.find(key);
        if (found != pairs.end()) return found->second;
        // Numbering starts at 1 because pair 0 is ncurses' default pair.
        short number = static_cast<short>(pairs.size() + 1);
        init_pair(number, static_cast<short>(fg), static_cast<short>(bg));
        pairs.emplace(key, number);
        return number;
    };
    auto attributesFor = [&](const TermCell& cell) {
        attr_t a = A_NORMAL;
        if (setup.brightAsBold && cell.foreground >= 8) a |= A_BOLD;
        if (cell.blink) a |= A_BLINK;
        return a;
    };

    // ncurses erases in its background; give it the page's commonest blank colours, as a
    // careful program would.
    std::map<short, int> blankPairs;
    for (const TermCell& cell : picture.cells)
        if (cell.blank()) ++blankPairs[pairFor(cell)];
    short common = 0;
    int most = -1;
    // The map runs in pair order and the comparison is strict, so a tie goes to the lowest pair
    // number. Without blanks, pair 0 remains.
    for (auto [pair, count] : blankPairs)
        if (count > most) most = count, common = pair;
    // Must come before werase, which fills the window with the background set here.
    wbkgdset(stdscr, static_cast<chtype>(' ') | COLOR_PAIR(common));
    werase(stdscr);

    std::map<char32_t, wchar_t> standIns;  // single-byte glyphs: one printable byte each
    for (int row = 1; row <= TermPicture::kRows; ++row) {
        for (int column = 1; column <= TermPicture::kColumns; ++column) {
            const TermCell& cell = picture.at(row, column);
            wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), 0};
            if (!setup.utf8Glyphs && !cell.blank()) {
                auto [it, added] = standIns.emplace(cell.glyph, 0);
                // The size already counts the new entry, hence the minus 1: the first glyph gets
                // '!', the 94th '~', and the 95th '!' again.
                if (added) it->second = static_cast<wchar_t>('!' + (standIns.size() - 1) % 94);
                text[0] = it->second;
            }
            cchar_t c;
            setcchar(&c, text, attributesFor(cell), pairFor(cell), nullptr);
            mvwadd_wch(stdscr, row - 1, column - 1, &c);
        }
    }
    wrefresh(stdscr);
}

std::size_t ncursesPaintBytes(const TermPicture& picture, const NcursesSetup& setup) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // The output is a file with no window size to ask for, so LINES and COLUMNS give it; newterm
    // must run while they are set.
    Environment lines("LINES", std::to_string(TermPicture::kRows));
    Environment columns("COLUMNS", std::to_string(TermPicture::kColumns));
    std::optional<Environment> terminfo;
    // Built in place, as a temporary's destructor would undo the setting at once.
    if (!setup.terminfoDir.empty()) terminfo.emplace("TERMINFO", setup.terminfoDir);

    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    if (out == nullptr || in == nullptr) return 0;
    SCREEN* screen = newterm(setup.term.c_str(), out, in);
    if (screen == nullptr) {
        std::fclose(out);
        std::fclose(in);
        return 0;
    }
    set_term(screen);
    paintWithNcurses(picture, setup);
    // Bytes still in the stdio buffer would be missing from the file size. The size is taken
    // before endwin, whose own output must not count.
    std::fflush(out);
    struct stat status {};
    ::fstat(fileno(out), &status);
    endwin();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
    return static_cast<std::size_t>(status.st_size);
}

namespace {

// A picture file of the benchmarks' own: per cell the glyph, colours and blink as text.
constexpr char kPictureHeader[] = "briq-bench-picture 1\n";

}  // namespace

bool writePicture(const TermPicture& picture, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    std::fputs(kPictureHeader, out);
    for (const TermCell& cell : picture.cells)
        std::fprintf(out, "%u %d %d %d\n", static_cast<unsigned>(cell.glyph), cell.foreground,
                     cell.background, cell.blink ? 1 : 0);
    // Closing flushes buffered text, so a write that fails at this point is reported as false.
    return std::fclose(out) == 0;
}

std::optional<TermPicture> readPicture(const std::string& path) {
    FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return std::nullopt;
    char header[64] = {};
    TermPicture picture;
    // fgets keeps the newline, so the header constant must end in one too.
    bool ok = std::fgets(header, sizeof header, in) != nullptr &&
              std::string(header) == kPictureHeader;
    for (TermCell& cell : picture.cells) {
        unsigned glyph = 0;
        int blink = 0;
        if (!ok || std::fscanf(in, "%u %d %d %d", &glyph, &cell.foreground, &cell.background, &blink) != 4) {
            ok = false;
            break;
        }
        cell.glyph = glyph;
        cell.blink = blink != 0;
    }
    std::fclose(in);
    if (!ok) return std::nullopt;
    return picture;
}

// The pipeline's status is grep's, which is nonzero when no line gets through, so an infocmp
// without output stops the chain before tic.
std::string entryWithoutRepeat(const std::string& term, const std::string& directory) {
    const std::string source = directory + "/" + term + ".src";
    const std::string command = "mkdir -p '" + directory + "' && infocmp -1x '" + term +
                                "' | grep -v '^[[:space:]]*rep=' > '" + source +
                                "' && tic -x -o '" + directory + "' '" + source + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 ? directory : std::string();
}

}  // namespace briq::bench
