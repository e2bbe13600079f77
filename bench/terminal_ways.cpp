/*
 * Looks up a terminal's terminfo entry and turns its capabilities into the flags that price moves
 * and erases. The entry is loaded, queried and freed within one call; door rules are then laid
 * over the result, so they hold even when no entry was found.
 */
#include "terminal_ways.hpp"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace briq::bench {

namespace {

// tigetstr gives (char*)-1 for a name that is not a string and 0 for one the entry lacks.
const char* stringCapability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

bool has(const char* name) { return stringCapability(name) != nullptr; }

// The match is exact: an entry whose cud1 is an escape sequence does not count as having the
// one-byte line feed.
bool is(const char* name, const char* bytes) {
    const char* value = stringCapability(name);
    return value != nullptr && std::strcmp(value, bytes) == 0;
}

BoundWays entryWays(const std::string& term) {
    BoundWays none{false, false, false, false, false, false, false, false, BoundWays::Wrap::stays};
    int error = 0;
    // Passing &error makes setupterm return on failure; with a null pointer it would print a
    // message and exit.
    if (setupterm(term.c_str(), -1, &error) != OK) return none;
    BoundWays ways;
    ways.relative = has("cuu") && has("cud") && has("cuf") && has("cub");
    ways.columnAddress = has("hpa");
    ways.backspace = is("cub1", "\b");
    ways.carriageReturn = is("cr", "\r");
    ways.lineFeed = is("cud1", "\n");
    ways.eraseCharacters = has("ech");
    ways.eraseLine = has("el");
    ways.backgroundErase = tigetflag("bce") > 0;
    // Without am the cursor stays in the last column; with am, xenl decides whether the wrap waits
    // for the next character.
    if (tigetflag("am") <= 0) ways.wrap = BoundWays::Wrap::stays;
    else ways.wrap = tigetflag("xenl") > 0 ? BoundWays::Wrap::waits : BoundWays::Wrap::atOnce;
    // Must follow the last lookup, since the capability strings belong to this entry.
    del_curterm(cur_term);
    return ways;
}

}  // namespace

BoundWays boundWaysFor(const std::string& term, bool door) {
    BoundWays ways = entryWays(term);
    // Column addressing and ECH are not touched here, so they remain as the entry gave them.
    if (door) {
        ways.relative = ways.backspace = ways.carriageReturn = ways.eraseLine = true;
        ways.backgroundErase = true;  // ANSI-BBS terminals erase in the pen's colours
        ways.wrap = BoundWays::Wrap::atOnce;  // and wrap after the last column at once
        ways.lineFeed = true;                 // LF is straight down there
    }
    return ways;
}

std::string describe(const BoundWays& w) {
    std::string text;
    auto add = [&](bool on, const char* name) {
        if (!on) return;
        if (!text.empty()) text += ' ';
        text += name;
    };
    add(w.relative, "rel");
    add(w.columnAddress, "cha");
    add(w.backspace, "bs");
    add(w.carriageReturn, "cr");
    add(w.lineFeed, "lf");
    add(w.eraseCharacters, "ech");
    add(w.eraseLine, "el");
    add(w.backgroundErase, "bce");
    add(w.wrap == BoundWays::Wrap::waits, "wrap-waits");
    add(w.wrap == BoundWays::Wrap::atOnce, "wrap-at-once");
    return "cup " + text;
}

}  // namespace briq::bench
