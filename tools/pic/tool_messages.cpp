/*
 * Writes complaints and usage to standard error, and converts CP437 text to UTF-8 one byte at a
 * time.
 */
#include "pic/tool_messages.hpp"

#include <iostream>

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace briq::pic {

void complain(std::string_view message) { std::cerr << kToolName << ": " << message << "\n"; }

int usageError(std::string_view command, std::string_view usage) {
    complain("wrong arguments for " + std::string(command));
    std::cerr << "usage: " << kToolName << " " << usage << "\n";
    return 2;
}

std::string utf8FromCp437(std::string_view text) {
    std::string out;
    // The cast keeps bytes from 80h up from turning negative where char is signed.
    for (char c : text) utf8::append(out, cp437::glyph(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace briq::pic
