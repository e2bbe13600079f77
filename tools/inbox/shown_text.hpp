#pragma once
// Text as the inbox prints it: UTF-8 in which no byte of a request or a caller file can act
// as a control on the terminal that shows it.

#include <cstddef>
#include <string>
#include <string_view>

namespace briq::inbox {

// Every byte of code page 437 text as its glyph, 0x01-0x1F and 0x7F as their pictures.
void appendGlyphs(std::string& out, std::string_view cp437);
std::string glyphsOf(std::string_view cp437);

// UTF-8 from a file the inbox did not write: controls (C0, DEL, C1) and bytes that are not
// UTF-8 become U+FFFD.
std::string safeUtf8(std::string_view text);

// `text` (UTF-8 without controls) cut or padded with blanks to `width` characters; a cut text
// ends in '~'. Every character counts one column, as the glyphs of code page 437 do.
void appendFitted(std::string& out, std::string_view text, std::size_t width);

// Characters, not bytes, of UTF-8 text.
std::size_t characterCount(std::string_view text);

}  // namespace briq::inbox
