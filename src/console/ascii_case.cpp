/*
 * Changes and compares text byte by byte through toUpper and toLower. The case functions return
 * new strings, while trimBlanks returns a view into the caller's text, which must outlive it.
 */
#include "console/ascii_case.hpp"

namespace briq::ascii {

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = toUpper(c);
    return upper;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = toLower(c);
    return lower;
}

bool equalAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toLower(a[i]) != toLower(b[i])) return false;
    return true;
}

// Text of blanks alone is emptied by the first loop, so the second ends at once.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace briq::ascii
