#pragma once
// UTF-8, encoded and decoded. Decoding tells what is wrong with bytes that are not UTF-8, so
// that each reader chooses what to do with them: the settings refuse them, the picture tool
// takes them for code page 437 already.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace briq::utf8 {

// Appends c (up to U+10FFFF) in one to four bytes.
void append(std::string& out, char32_t c);
std::string encode(char32_t c);
std::size_t encodedLength(char32_t c);

// How long a sequence led by `lead` is when it can be well formed: 1 for ASCII, 2 for
// C2-DF, 3 for E0-EF, 4 for F0-F4; 0 for a continuation byte, for C0 and C1 (only ever
// overlong) and for F5-FF (only ever beyond U+10FFFF).
std::size_t wellFormedLength(std::uint8_t lead);

enum class Fault {
    none,
    notALead,         // a continuation byte, or F8-FF, where a character should start
    badContinuation,  // a byte after the lead that is not 80-BF
    cutShort,         // the text ends before the sequence does
    overlong,         // a longer form than the code point needs
    surrogate,        // D800-DFFF
    beyondUnicode,    // above U+10FFFF
};

struct Decoded {
    // The bits the sequence holds, also when it is overlong, a surrogate or beyond Unicode.
    char32_t codePoint = 0;
    // Bytes the sequence takes by its lead's bit pattern (110xxxxx: 2, 1110xxxx: 3,
    // 11110xxx: 4); 1 for a byte that is not a lead.
    std::size_t length = 1;
    Fault fault = Fault::none;

    // The lead, its continuation bytes and the text's length fit together; the value may
    // still be one that UTF-8 forbids.
    bool complete() const {
        return fault != Fault::notALead && fault != Fault::badContinuation &&
               fault != Fault::cutShort;
    }
};

// The character at the front of non-empty text. The bytes there are checked in order, so a
// bad continuation byte is told before the text's early end, and both before the value.
Decoded decodeFront(std::string_view text);

// The next code point of well-formed UTF-8, taken off the text's front; nothing, with the
// text left as it is, for any fault.
std::optional<char32_t> takeCodePoint(std::string_view& text);

}  // namespace briq::utf8
