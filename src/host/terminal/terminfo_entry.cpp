#include "host/terminal/terminfo_entry.hpp"

#include <string_view>

// term.h defines a macro for every capability name (lines, columns, cr, el, ...): it comes
// last, and the capabilities are asked by their names as strings.
#include <curses.h>
#include <term.h>

namespace briq {

namespace {

// tigetstr answers null for a capability the entry lacks and (char*)-1 for a name it does
// not know as a string; both mean "not there".
std::optional<std::string_view> text(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::nullopt;
    return std::string_view(value);
}

bool has(const char* name) { return text(name).has_value(); }

bool is(const char* name, std::string_view wanted) {
    const auto value = text(name);
    return value && *value == wanted;
}

bool flag(const char* name) { return tigetflag(name) > 0; }

}  // namespace

std::optional<TerminfoEntry> lookUpTerminfo(const std::string& term) {
    if (term.empty()) return std::nullopt;
    // With an error slot, setupterm reports a missing entry instead of printing and exiting;
    // no descriptor, so it neither asks nor touches any terminal. A hard-copy entry is
    // found (error 1) but answered ERR, as curses cannot use it: it is loaded all the same.
    int error = 0;
    setupterm(term.c_str(), -1, &error);
    if (error != 1 || cur_term == nullptr) return std::nullopt;
    TERMINAL* loaded = cur_term;
    TerminfoEntry entry;
    entry.names = ttytype;
    entry.colours = tigetnum("colors") > 0 ? tigetnum("colors") : -1;
    // A hard-copy terminal prints on paper and cannot go back to a place on it. The page is
    // drawn with ANSI sequences only: an entry that places the cursor some other way (vt52's
    // ESC Y, adm3a's ESC =) would show them as text, so it counts as having no addressing.
    const auto cup = text("cup");
    entry.ways.cursorAddressing = cup && cup->starts_with("\x1b[") && !flag("hc");
    entry.ways.relativeMoves = has("cuu") && has("cud") && has("cuf") && has("cub");
    entry.ways.columnAddress = has("hpa");
    entry.ways.backspaceLeft = is("cub1", "\b");
    entry.ways.carriageReturn = is("cr", "\r");
    entry.ways.lineFeedDown = is("cud1", "\n");
    entry.ways.eraseCharacters = has("ech");
    entry.ways.eraseLine = has("el");
    entry.ways.insertCharacter = has("ich1") || has("ich");
    entry.ways.cursorVisibility = has("civis") && has("cnorm");
    entry.ways.cursorShape = has("Ss");
    entry.ways.autowrapControl = has("smam") && has("rmam");
    entry.ways.autowraps = flag("am");
    entry.ways.wrapWaits = flag("xenl");
    entry.ways.backgroundErase = flag("bce");
    entry.ways.scrollRegion = has("csr");
    entry.ways.insertModeOff = has("rmir");
    entry.directColour = flag("RGB") || flag("Tc");
    set_curterm(nullptr);
    del_curterm(loaded);
    return entry;
}

}  // namespace briq
