// ncurses painting a picture on its own terminal, as a program written with it would, then
// waiting for a key: its start-up, bytes and memory are measured beside the form's.
// Usage: bench_ncurses_page PICTURE-FILE utf8|cp437 [bold]

#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ncurses_paint.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_ncurses_page PICTURE utf8|cp437 [bold]\n");
        return 2;
    }
    const auto picture = briq::bench::readPicture(argv[1]);
    if (!picture) return 2;
    const bool utf8 = std::string(argv[2]) == "utf8";
    std::setlocale(LC_ALL, utf8 ? "C.UTF-8" : "C");
    const char* term = std::getenv("TERM");
    briq::bench::NcursesSetup setup{term != nullptr ? term : "ansi", "", utf8,
                                    argc > 3 && std::string(argv[3]) == "bold"};
    if (initscr() == nullptr) return 2;
    raw();
    noecho();
    briq::bench::paintWithNcurses(*picture, setup);
    getch();
    endwin();
    return 0;
}
