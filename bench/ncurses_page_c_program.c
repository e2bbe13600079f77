/* ncurses painting a picture on its own terminal, written in C against ncursesw alone: the
 * least a program painting the page with ncurses costs to start. It paints exactly as the
 * C++ one (ncurses_paint.cpp) does, pair for pair and cell for cell, then waits for a key.
 * Usage: bench_ncurses_page_c PICTURE-FILE utf8|cp437 [bold] */

#define _XOPEN_SOURCE_EXTENDED 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

enum { kRows = 25, kColumns = 80, kCells = kRows * kColumns, kMaxGlyphs = 1024 };

struct Cell {
    unsigned glyph;
    int foreground, background, blink;
};

static struct Cell cells[kCells];

/* PC palette order (blue first) to the ANSI order ncurses numbers colours in (red first). */
static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

static short pairs[16][8]; /* 0: not made yet */
static short pairsMade;
static int brightAsBold;

static int readPicture(const char* path) {
    FILE* in = fopen(path, "r");
    char header[64] = {0};
    int ok;
    if (in == NULL) return 0;
    ok = fgets(header, sizeof header, in) != NULL && strcmp(header, "briq-bench-picture 1\n") == 0;
    for (int i = 0; ok && i < kCells; ++i)
        ok = fscanf(in, "%u %d %d %d", &cells[i].glyph, &cells[i].foreground,
                    &cells[i].background, &cells[i].blink) == 4;
    fclose(in);
    return ok;
}

static short pairFor(const struct Cell* cell) {
    const int fg = kAnsi[cell->foreground & 7] + (cell->foreground >= 8 && !brightAsBold ? 8 : 0);
    const int bg = kAnsi[cell->background & 7];
    if (pairs[fg][bg] == 0) {
        pairs[fg][bg] = ++pairsMade;
        init_pair(pairsMade, (short)fg, (short)bg);
    }
    return pairs[fg][bg];
}

static attr_t attributesFor(const struct Cell* cell) {
    attr_t a = A_NORMAL;
    if (brightAsBold && cell->foreground >= 8) a |= A_BOLD;
    if (cell->blink) a |= A_BLINK;
    return a;
}

static void paint(int utf8Glyphs) {
    static int blankCount[16 * 8 + 1];
    static unsigned seen[kMaxGlyphs];
    int glyphsSeen = 0;
    short common = 0;
    int most = -1;

    start_color();
    curs_set(0);
    /* ncurses erases in its background: the page's commonest blank colours. */
    for (int i = 0; i < kCells; ++i)
        if (cells[i].glyph == ' ') ++blankCount[pairFor(&cells[i])];
    for (short p = 1; p <= pairsMade; ++p)
        if (blankCount[p] > 0 && blankCount[p] > most) most = blankCount[p], common = p;
    wbkgdset(stdscr, (chtype)' ' | COLOR_PAIR(common));
    werase(stdscr);

    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const struct Cell* cell = &cells[row * kColumns + column];
            wchar_t text[2] = {(wchar_t)cell->glyph, 0};
            cchar_t c;
            if (!utf8Glyphs && cell->glyph != ' ') {
                /* single-byte glyphs: one printable byte each, in order of appearance */
                int index = 0;
                while (index < glyphsSeen && seen[index] != cell->glyph) ++index;
                if (index == glyphsSeen && glyphsSeen < kMaxGlyphs) seen[glyphsSeen++] = cell->glyph;
                text[0] = (wchar_t)('!' + index % 94);
            }
            setcchar(&c, text, attributesFor(cell), pairFor(cell), NULL);
            mvwadd_wch(stdscr, row, column, &c);
        }
    }
    wrefresh(stdscr);
}

int main(int argc, char** argv) {
    int utf8;
    if (argc < 3) {
        fprintf(stderr, "usage: bench_ncurses_page_c PICTURE utf8|cp437 [bold]\n");
        return 2;
    }
    if (!readPicture(argv[1])) return 2;
    utf8 = strcmp(argv[2], "utf8") == 0;
    brightAsBold = argc > 3 && strcmp(argv[3], "bold") == 0;
    setlocale(LC_ALL, utf8 ? "C.UTF-8" : "C");
    if (initscr() == NULL) return 2;
    raw();
    noecho();
    paint(utf8);
    getch();
    endwin();
    return 0;
}
