/*
 * Holds the UTF-8 reader and writer to a hand-written table and to each other. The table fixes the
 * value, length and fault that decodeFront reports for good, broken and forbidden sequences.
 * wellFormedLength is then compared with what decodeFront accepts for each lead byte, and encode
 * is tested by decoding its output. The last test takes code points off a shrinking view until it
 * meets one that is not well formed.
 */
#include "console/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace briq {
namespace {

using utf8::Fault;

struct DecodeCase {
    std::string bytes;
    char32_t codePoint;
    std::size_t length;
    Fault fault;
};

// Expected values can be worked by hand. In E2 96 C3 the lead gives its low four bits, 0x2, and 96
// its low six, 0x16, so the value kept is 0x2 << 6 | 0x16 = 0x96. F0 9F 98 gives 0x1F << 6 | 0x18
// = 0x7D8, with the lead's length of 4 although only three bytes are there.
const DecodeCase kDecodeCases[] = {
    // The shortest and longest of each length; only the front character is read.
    {"A", 0x41, 1, Fault::none},
    {"\x7F", 0x7F, 1, Fault::none},
    {"\xC2\x80", 0x80, 2, Fault::none},
    {"\xC3\xA9rest", 0xE9, 2, Fault::none},
    {"\xDF\xBF", 0x7FF, 2, Fault::none},
    {"\xE0\xA0\x80", 0x800, 3, Fault::none},
    {"\xE2\x96\x88", 0x2588, 3, Fault::none},
    {"\xEF\xBF\xBF", 0xFFFF, 3, Fault::none},
    {"\xF0\x90\x80\x80", 0x10000, 4, Fault::none},
    {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, Fault::none},
    // Bytes that start nothing take one byte.
    {"\x80", 0x80, 1, Fault::notALead},
    {"\xBF\x80", 0xBF, 1, Fault::notALead},
    {"\xF8\x88\x80\x80\x80", 0xF8, 1, Fault::notALead},
    {"\xFF", 0xFF, 1, Fault::notALead},
    // Broken sequences: the length is still the lead's.
    {"\xE2\x41\x88", 0x02, 3, Fault::badContinuation},
    {"\xE2\x96\xC3\xA9", 0x96, 3, Fault::badContinuation},
    {"\xC3", 0x03, 2, Fault::cutShort},
    {"\xF0\x9F\x98", 0x7D8, 4, Fault::cutShort},
    {"\xE2\x41", 0x02, 3, Fault::badContinuation},  // told before the end of the text
    // Well built, but values UTF-8 forbids; the bits are kept.
    {"\xC0\x80", 0x00, 2, Fault::overlong},
    {"\xC1\xBF", 0x7F, 2, Fault::overlong},
    {"\xE0\x9F\xBF", 0x7FF, 3, Fault::overlong},
    {"\xF0\x8F\xBF\xBF", 0xFFFF, 4, Fault::overlong},
    {"\xED\xA0\x80", 0xD800, 3, Fault::surrogate},
    {"\xED\xBF\xBF", 0xDFFF, 3, Fault::surrogate},
    {"\xF4\x90\x80\x80", 0x110000, 4, Fault::beyondUnicode},
    {"\xF7\xBF\xBF\xBF", 0x1FFFFF, 4, Fault::beyondUnicode},
};

TEST(Utf8, DecodesTheFrontAndNamesEachFault) {
    for (const DecodeCase& c : kDecodeCases) {
        const utf8::Decoded d = utf8::decodeFront(c.bytes);
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(d.codePoint, c.codePoint);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.fault, c.fault);
        // A sequence counts as complete when all its bytes are there and well built, even if its
        // value is forbidden: C0 80 is complete, C3 alone is not.
        const bool complete = c.fault == Fault::none || c.fault == Fault::overlong ||
                              c.fault == Fault::surrogate || c.fault == Fault::beyondUnicode;
        EXPECT_EQ(d.complete(), complete);
    }
}

// A lead has a well-formed length exactly when some continuation bytes make it well formed.
TEST(Utf8, WellFormedLengthIsThatOfTheSequencesALeadCanStart) {
    for (int lead = 0; lead <= 0xFF; ++lead) {
        std::size_t found = 0;
        // Only the second byte needs to vary, because it decides whether a value is overlong, a
        // surrogate or too large: E0 needs A0 or above, ED needs 9F or below. A lead that no
        // second byte suits leaves found at 0.
        for (int second = 0x80; second <= 0xBF && found == 0; ++second) {
            std::string bytes{static_cast<char>(lead), static_cast<char>(second), '\x80', '\x80'};
            const utf8::Decoded d = utf8::decodeFront(bytes);
            if (d.fault == Fault::none) found = d.length;
        }
        EXPECT_EQ(utf8::wellFormedLength(static_cast<std::uint8_t>(lead)), found)
            << "lead " << lead;
    }
}

TEST(Utf8, EncodesWhatItDecodes) {
    // The values stand on both sides of each change of length: 7F and 80, 7FF and 800, FFFF and
    // 10000.
    for (char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'\xE9', U'\x7FF', U'\x800', U'\x2588',
                       U'\xFFFD', U'\xFFFF', U'\x10000', U'\x1F600', U'\x10FFFF'}) {
        const std::string bytes = utf8::encode(c);
        EXPECT_EQ(bytes.size(), utf8::encodedLength(c)) << static_cast<unsigned>(c);
        const utf8::Decoded d = utf8::decodeFront(bytes);
        EXPECT_EQ(d.fault, Fault::none) << static_cast<unsigned>(c);
        EXPECT_EQ(d.codePoint, c);
        EXPECT_EQ(d.length, bytes.size());
    }
    // A round trip would still pass if both directions shared a mistake, so two encodings are
    // spelled out.
    EXPECT_EQ(utf8::encode(0x2588), "\xE2\x96\x88");
    EXPECT_EQ(utf8::encode(0x1F600), "\xF0\x9F\x98\x80");
}

TEST(Utf8, TakesWellFormedCodePointsOnlyAndLeavesTheRest) {
    std::string_view text = "Caf\xC3\xA9\xC0\x80";
    std::u32string taken;
    while (auto c = utf8::takeCodePoint(text)) taken += *c;
    EXPECT_EQ(taken, U"Caf\xE9");
    // The refused C0 80 must stay in the view; only the five bytes before it are consumed.
    EXPECT_EQ(text, "\xC0\x80");
}

}  // namespace
}  // namespace briq
