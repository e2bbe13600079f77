#include "host/terminal_capabilities.hpp"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string_view>

namespace briq {

namespace {

// Compares ignoring case and hyphens, so "UTF-8", "utf8" and "Utf-8" are one name.
bool sameName(std::string_view given, std::string_view wanted) {
    std::string folded;
    for (char c : given) {
        if (c != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded == wanted;
}

}  // namespace

TerminalCapabilities capabilitiesFrom(const char* codeset, const char* colorterm,
                                      const char* term) {
    TerminalCapabilities caps;
    caps.utf8 = codeset != nullptr && sameName(codeset, "utf8");
    caps.trueColour =
        colorterm != nullptr && (sameName(colorterm, "truecolor") || sameName(colorterm, "24bit"));
    if (term != nullptr && *term != '\0') caps.term = term;
    return caps;
}

TerminalCapabilities capabilitiesFromEnvironment() {
    // Only the character set is wanted; switching the whole process to the user's locale
    // would change how numbers are formatted everywhere else.
    const char* current = std::setlocale(LC_ALL, nullptr);
    std::string saved = current != nullptr ? current : "C";
    std::string codeset;
    if (std::setlocale(LC_ALL, "") != nullptr) codeset = nl_langinfo(CODESET);
    std::setlocale(LC_ALL, saved.c_str());
    return capabilitiesFrom(codeset.c_str(), std::getenv("COLORTERM"), std::getenv("TERM"));
}

}  // namespace briq
