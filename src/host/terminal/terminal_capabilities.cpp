#include "host/terminal/terminal_capabilities.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

#include "console/ascii_case.hpp"
#include "host/terminal/terminfo_entry.hpp"

namespace briq {

namespace {

// Compares ignoring case and hyphens, so "UTF-8", "utf8" and "Utf-8" are one name.
bool sameName(std::string_view given, std::string_view wanted) {
    std::string folded;
    for (char c : given) {
        if (c != '-') folded += ascii::toLower(c);
    }
    return folded == wanted;
}

// GNU screen keeps its own palette of at most 256 colours and drops 24-bit colours, even
// where COLORTERM from the outer terminal was passed through.
bool isGnuScreen(const TerminfoEntry& entry) { return entry.names.starts_with("screen"); }

bool rulesOutDirectColour(const TerminfoEntry& entry) {
    if (entry.directColour) return false;
    return entry.colours < 8 || isGnuScreen(entry);
}

ColourCount colourCountOf(const TerminfoEntry& entry) {
    if (entry.colours >= 16) return ColourCount::sixteen;
    return entry.colours >= 8 ? ColourCount::eight : ColourCount::none;
}

void takeEntry(TerminalCapabilities& caps, const TerminfoEntry& entry) {
    caps.terminfoEntry = true;
    static_cast<TerminalWays&>(caps) = entry.ways;
    caps.colours = colourCountOf(entry);
}

// A door's caller has an ANSI-BBS terminal whatever TERM the BBS software runs under: an
// entry that can place the cursor may add to that set, never take from it. BBS terminals act
// on BS, CR and LF as one column left, the row's start and one row down, whatever an entry
// spells them as; they show the 16 colours with bright foregrounds as bold, erase in the
// pen's colours, and wrap after the last column at once, whatever they are told (so autowrap
// is not switched).
void addAnsiBbsSet(TerminalCapabilities& caps) {
    caps.backspaceLeft = true;
    caps.carriageReturn = true;
    caps.lineFeedDown = true;
    caps.autowrapControl = false;
    caps.autowraps = true;
    caps.wrapWaits = false;
    caps.relativeMoves = true;
    caps.eraseLine = true;
    caps.cursorVisibility = true;
    caps.backgroundErase = true;
    caps.colours = ColourCount::sixteen;
    // The caller's terminal is a connection of its own, not the one the entry describes.
    caps.scrollRegion = false;
    caps.insertModeOff = false;
}

void takeAnsiBbsSet(TerminalCapabilities& caps) {
    caps.backspaceLeft = true;
    caps.carriageReturn = true;
    caps.lineFeedDown = true;
    caps.wrapWaits = false;
    caps.columnAddress = false;
    caps.eraseCharacters = false;
    caps.insertCharacter = false;
    caps.cursorShape = false;
    caps.autowrapControl = false;
    caps.trueColour = false;
}

}  // namespace

TerminalCapabilities capabilitiesFrom(const char* codeset, const char* colorterm,
                                      const char* term) {
    TerminalCapabilities caps;
    caps.utf8 = codeset != nullptr && sameName(codeset, "utf8");
    caps.trueColour =
        colorterm != nullptr && (sameName(colorterm, "truecolor") || sameName(colorterm, "24bit"));
    if (term != nullptr) caps.term = term;
    if (const auto entry = lookUpTerminfo(caps.term)) {
        takeEntry(caps, *entry);
        if (rulesOutDirectColour(*entry)) caps.trueColour = false;
        if (!caps.utf8 && caps.cursorAddressing) addAnsiBbsSet(caps);
    } else if (!caps.utf8) {
        takeAnsiBbsSet(caps);
    }
    return caps;
}

TerminalCapabilities capabilitiesFromEnvironment() {
    // Only the character set is wanted, which is the character-type category's alone:
    // loading the user's whole locale would open a file per category at every start, and
    // switching the process to it would change how numbers are formatted everywhere else.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current != nullptr ? current : "C";
    std::string codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.c_str());
    return capabilitiesFrom(codeset.c_str(), std::getenv("COLORTERM"), std::getenv("TERM"));
}

}  // namespace briq
