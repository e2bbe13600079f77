#pragma once
// What the terminal at the other end can show, as the environment tells it: how glyphs go
// out, which colour forms it takes, and its size.

#include <string>

namespace briq {

struct TerminalCapabilities {
    bool utf8 = true;          // glyphs as UTF-8; otherwise raw code page 437 bytes
    bool trueColour = false;   // 24-bit SGR with the exact palette; otherwise 16-colour SGR
    std::string term = "ansi"; // TERM; unset or empty counts as ANSI
};

struct TerminalSize {
    int rows = 25;
    int columns = 80;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// From the locale's character set name (as nl_langinfo(CODESET) gives it), COLORTERM and
// TERM. Any of them may be null.
TerminalCapabilities capabilitiesFrom(const char* codeset, const char* colorterm,
                                      const char* term);

// From this process's environment: the locale that LC_ALL, LC_CTYPE and LANG select, and
// COLORTERM and TERM. The process's own locale is left as it was.
TerminalCapabilities capabilitiesFromEnvironment();

}  // namespace briq
