/*
 * Turns a parsed drop file into lines of text for the archive, with the caller's and board's text
 * passing through one filter that yields printable UTF-8.
 */
#include "host/door/caller_file.hpp"

#include <cstdint>
#include <string_view>

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace briq {

namespace {

bool isUtf8(std::string_view text) {
    while (!text.empty())
        if (!utf8::takeCodePoint(text)) return false;
    return true;
}

std::string asUtf8(std::string_view text) {
    std::string out;
    // Decided once for the whole text: a single invalid sequence makes every byte above 127 a
    // CP437 one. A lone 0x82 thus becomes "é", while valid UTF-8 is copied byte by byte.
    const bool alreadyUtf8 = isUtf8(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte < 0x20 || byte == 0x7f) continue;
        if (alreadyUtf8 || byte < 0x80) out += text[i];
        else utf8::append(out, cp437::glyph(byte));
    }
    return out;
}

void line(std::string& out, std::string_view key, std::string_view value) {
    out.append(key).append(" = ").append(value).append("\n");
}

}  // namespace

std::string callerFileText(const DropFile& dropFile) {
    std::string out;
    line(out, "format", formatName(dropFile.format));
    line(out, "node", std::to_string(dropFile.node));
    line(out, "callerName", asUtf8(dropFile.callerName));
    // A handle that is present but empty still gets its line; only an absent one is left out.
    if (dropFile.callerHandle) line(out, "callerHandle", asUtf8(*dropFile.callerHandle));
    if (dropFile.bbsSoftware) line(out, "bbsSoftware", asUtf8(*dropFile.bbsSoftware));
    line(out, "secondsLeft", std::to_string(dropFile.secondsLeft));
    return out;
}

}  // namespace briq
