#include "pic/tool_messages.hpp"

#include <iostream>

#include "console/cp437.hpp"

namespace briq::pic {

void complain(std::string_view message) { std::cerr << kToolName << ": " << message << "\n"; }

int usageError(std::string_view command, std::string_view usage) {
    complain("wrong arguments for " + std::string(command));
    std::cerr << "usage: " << kToolName << " " << usage << "\n";
    return 2;
}

std::string utf8FromCp437(std::string_view text) {
    std::string utf8;
    for (char c : text) {
        char32_t g = cp437::glyph(static_cast<std::uint8_t>(c));
        if (g < 0x80) {
            utf8 += static_cast<char>(g);
        } else if (g < 0x800) {
            utf8 += static_cast<char>(0xC0 | (g >> 6));
            utf8 += static_cast<char>(0x80 | (g & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (g >> 12));
            utf8 += static_cast<char>(0x80 | ((g >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (g & 0x3F));
        }
    }
    return utf8;
}

}  // namespace briq::pic
