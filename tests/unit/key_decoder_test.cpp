#include "host/keys/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace briq {
namespace {

using std::chrono::milliseconds;
using Kind = KeyInput::Kind;

KeyEvent ch(std::uint8_t c) { return KeyEvent::character(c); }
KeyEvent ext(std::uint8_t s) { return KeyEvent::extended(s); }

// A key as the test reads it: extended keys as "x48", characters as "c97", bells as "bell".
std::string describe(const KeyInput& in) {
    if (in.kind == Kind::bell) return "bell";
    char text[8];
    std::snprintf(text, sizeof text, "%c%02X", in.key.isExtended() ? 'x' : 'c', in.key.code);
    return text;
}
std::string describe(KeyEvent key) { return describe({Kind::key, key}); }

std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::string> drain(KeyDecoder& d, milliseconds now) {
    std::vector<std::string> out;
    while (auto in = d.next(now)) out.push_back(describe(*in));
    return out;
}

std::vector<std::string> decodeWhole(const std::string& bytes, KeyDecoder::Options opt = {}) {
    KeyDecoder d(opt);
    d.push(bytesOf(bytes), milliseconds{1000});
    return drain(d, milliseconds{1000});
}

// One byte per read, as a slow link delivers them, with no time passing.
std::vector<std::string> decodeByteByByte(const std::string& bytes,
                                          KeyDecoder::Options opt = {}) {
    KeyDecoder d(opt);
    std::vector<std::string> out;
    for (char c : bytes) {
        d.push(bytesOf(std::string(1, c)), milliseconds{1000});
        for (auto& k : drain(d, milliseconds{1000})) out.push_back(k);
    }
    return out;
}

struct Case {
    std::string bytes;
    std::vector<KeyEvent> keys;
};

// What real terminals send, and the PC key each stands for.
const Case kTerminalCases[] = {
    // xterm
    {"\x1b[A", {ext(0x48)}}, {"\x1b[B", {ext(0x50)}}, {"\x1b[C", {ext(0x4D)}},
    {"\x1b[D", {ext(0x4B)}}, {"\x1bOA", {ext(0x48)}}, {"\x1bOD", {ext(0x4B)}},
    {"\x1b[H", {ext(0x47)}}, {"\x1b[F", {ext(0x4F)}}, {"\x1bOH", {ext(0x47)}},
    {"\x1bOF", {ext(0x4F)}}, {"\x1bOP", {ext(0x3B)}}, {"\x1bOS", {ext(0x3E)}},
    {"\x1b[15~", {ext(0x3F)}}, {"\x1b[21~", {ext(0x44)}}, {"\x1b[23~", {ext(0x85)}},
    {"\x1b[24~", {ext(0x86)}}, {"\x1b[Z", {ext(0x0F)}},
    {"\x1b[1;5D", {ext(0x73)}}, {"\x1b[1;5C", {ext(0x74)}}, {"\x1b[1;5F", {ext(0x75)}},
    {"\x1b[6;5~", {ext(0x76)}}, {"\x1b[1;5H", {ext(0x77)}}, {"\x1b[5;5~", {ext(0x84)}},
    {"\x1b[1;2P", {ext(0x54)}}, {"\x1b[1;5Q", {ext(0x5F)}}, {"\x1b[1;3R", {ext(0x6A)}},
    {"\x1b[15;5~", {ext(0x62)}}, {"\x1b[21;2~", {ext(0x5D)}}, {"\x1b[20;3~", {ext(0x70)}},
    {"\x1b[23;2~", {ext(0x87)}}, {"\x1b[24;2~", {ext(0x88)}}, {"\x1b[23;5~", {ext(0x89)}},
    {"\x1b[24;5~", {ext(0x8A)}}, {"\x1b[23;3~", {ext(0x8B)}}, {"\x1b[24;3~", {ext(0x8C)}},
    {"\x1b[1;2A", {ext(0x48)}},  // Shift-Up: the PC gives Up
    {"\x1b[1;6D", {ext(0x73)}},  // Ctrl-Shift-Left: Ctrl wins
    {"\x1b[1;7P", {ext(0x68)}},  // Ctrl-Alt-F1: Alt wins
    {"\x1b[1;9S", {ext(0x6B)}},  // Meta-F4 counts as Alt
    {"\x1bO2P", {ext(0x54)}},    // older xterm: Shift-F1
    {"\x1b[3;5~", {ext(0x93)}},  // Ctrl-Del: the PC's own code
    // VT220, Linux console, screen and tmux
    {"\x1b[1~", {ext(0x47)}}, {"\x1b[2~", {ext(0x52)}}, {"\x1b[3~", {ext(0x53)}},
    {"\x1b[4~", {ext(0x4F)}}, {"\x1b[5~", {ext(0x49)}}, {"\x1b[6~", {ext(0x51)}},
    {"\x1b[[A", {ext(0x3B)}}, {"\x1b[[E", {ext(0x3F)}}, {"\x1b[17~", {ext(0x40)}},
    {"\x1b[25~", {ext(0x56)}}, {"\x1b[34~", {ext(0x5D)}}, {"\x1b\t", {ext(0x0F)}},
    // rxvt
    {"\x1b[7~", {ext(0x47)}}, {"\x1b[8~", {ext(0x4F)}}, {"\x1b[11~", {ext(0x3B)}},
    {"\x1b[14~", {ext(0x3E)}}, {"\x1b[23$", {ext(0x87)}}, {"\x1b[24$", {ext(0x88)}},
    {"\x1b[11^", {ext(0x5E)}}, {"\x1b[21^", {ext(0x67)}}, {"\x1b[24^", {ext(0x8A)}},
    {"\x1b[23@", {ext(0x89)}}, {"\x1b[7^", {ext(0x77)}}, {"\x1b[8^", {ext(0x75)}},
    {"\x1b[5^", {ext(0x84)}}, {"\x1b[6^", {ext(0x76)}}, {"\x1b[7$", {ext(0x47)}},
    {"\x1bOd", {ext(0x73)}}, {"\x1bOc", {ext(0x74)}}, {"\x1b[a", {ext(0x48)}},
    // ANSI-BBS
    {"\x1b[K", {ext(0x4F)}}, {"\x1b[@", {ext(0x52)}}, {"\x1b[V", {ext(0x49)}},
    {"\x1b[U", {ext(0x51)}}, {"\x1bOt", {ext(0x3F)}}, {"\x1b[L", {ext(0x52)}},
    // Alt keys, sent as Esc and the key
    {"\x1bq", {ext(0x10)}}, {"\x1bP", {ext(0x19)}}, {"\x1b" "a", {ext(0x1E)}},
    {"\x1bL", {ext(0x26)}}, {"\x1bz", {ext(0x2C)}}, {"\x1bm", {ext(0x32)}},
    {"\x1b" "1", {ext(0x78)}}, {"\x1b" "0", {ext(0x81)}}, {"\x1b-", {ext(0x82)}},
    {"\x1b=", {ext(0x83)}}, {"\x1bo", {ext(0x18)}},
    // plain bytes
    {"a", {ch('a')}}, {"\r", {ch(13)}}, {"\n", {ch(10)}}, {"\x7f", {ch(8)}},
    {"\b", {ch(8)}}, {std::string(1, '\0'), {ext(0x03)}}, {"\x03", {ch(3)}}, {"\t", {ch(9)}},
    // Esc with what cannot follow it in a sequence: two keys at once
    {"\x1b\r", {ch(27), ch(13)}}, {"\x1b;", {ch(27), ch(';')}},
    {"\x1b\x1b[A", {ch(27), ext(0x48)}}, {"\x1b\x1b" "b", {ch(27), ext(0x30)}},
    {"x\x1b[Dy\x1b[C", {ch('x'), ext(0x4B), ch('y'), ext(0x4D)}},
    {"\x1bO\r", {ext(0x18), ch(13)}},  // Esc O alone is Alt-O
    // sequences no key sends are swallowed whole; a broken one gives way to what broke it
    {"\x1b[200~hi\x1b[201~", {ch('h'), ch('i')}}, {"\x1b[99~a", {ch('a')}},
    {"\x1b[?1;2c", {}}, {"\x1b[<0;10;5M", {}}, {"\x1b[1;5E", {}}, {"\x1bOw", {}},
    {"\x1b[?3;2$y", {}}, {"\x1b[1;\r", {ch(13)}}, {"\x1b[12\x1b[B", {ext(0x50)}},
    {"\x1b[" + std::string(40, '1') + "~z", {ch('z')}},
};

TEST(KeyDecoderTest, TerminalSequencesWholeAndByteByByte) {
    for (const Case& c : kTerminalCases) {
        std::vector<std::string> expected;
        for (KeyEvent k : c.keys) expected.push_back(describe(k));
        EXPECT_EQ(decodeWhole(c.bytes), expected) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decodeByteByByte(c.bytes), expected) << testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoderTest, LoneEscWaitsForTheDelayFromItsArrival) {
    KeyDecoder d({.utf8 = false, .escDelay = milliseconds{50}});
    d.push(bytesOf("a\x1b"), milliseconds{1000});
    EXPECT_EQ(drain(d, milliseconds{1049}), std::vector<std::string>{"c61"});
    EXPECT_EQ(d.deadline(), milliseconds{1050});
    EXPECT_TRUE(d.hasPendingBytes());
    EXPECT_EQ(drain(d, milliseconds{1050}), std::vector<std::string>{"c1B"});
    EXPECT_FALSE(d.hasPendingBytes());
    EXPECT_EQ(d.deadline(), std::nullopt);
}

TEST(KeyDecoderTest, BytesAfterTheDelayDoNotJoinTheEsc) {
    KeyDecoder d({});
    d.push(bytesOf("\x1b"), milliseconds{0});
    d.push(bytesOf("[A"), kDefaultEscDelay - milliseconds{1});
    EXPECT_EQ(drain(d, kDefaultEscDelay), std::vector<std::string>{"x48"});

    d.push(bytesOf("\x1b"), milliseconds{1000});
    d.push(bytesOf("q"), milliseconds{1000} + kDefaultEscDelay);  // Esc, then q: not Alt-Q
    EXPECT_EQ(drain(d, milliseconds{2000}), (std::vector<std::string>{"c1B", "c71"}));
}

// The clock is read only for an Esc: one that waits, or one among the bytes.
TEST(KeyDecoderTest, OnlyAnEscMakesAPushLookAtTheTime) {
    struct TimedCase {
        std::string before, bytes;
        bool timed;
    };
    const TimedCase cases[] = {
        {"", "abc", false},     {"", "a\x1b", true},   {"", "\x1b[A", true},
        {"\x1b", "a", true},     {"\x1bO", "A", true},  {"\x1b[", "A", false},
        {"\xc3", "\xa9", false}, {"\x1b[A", "b", false},
    };
    for (const TimedCase& c : cases) {
        KeyDecoder d({});
        d.push(bytesOf(c.before), milliseconds{1000});
        EXPECT_EQ(d.timesPushOf(bytesOf(c.bytes)), c.timed)
            << testing::PrintToString(c.before) << " then " << testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoderTest, EscOBecomesAltOAtTheDeadline) {
    KeyDecoder d({});
    d.push(bytesOf("\x1bO"), milliseconds{0});
    EXPECT_EQ(d.next(kDefaultEscDelay - milliseconds{1}), std::nullopt);
    EXPECT_EQ(drain(d, kDefaultEscDelay), std::vector<std::string>{"x18"});
}

TEST(KeyDecoderTest, ControlSequenceSplitPastTheDeadlineIsStillOneKey) {
    KeyDecoder d({});
    d.push(bytesOf("\x1b[1;"), milliseconds{0});
    EXPECT_EQ(d.deadline(), std::nullopt);
    EXPECT_EQ(d.next(milliseconds{5000}), std::nullopt);
    EXPECT_TRUE(d.hasPendingBytes());
    d.push(bytesOf("5D"), milliseconds{5000});
    EXPECT_EQ(drain(d, milliseconds{5000}), std::vector<std::string>{"x73"});
}

TEST(KeyDecoderTest, ClearDropsTypeAheadAndHalfSequences) {
    KeyDecoder d({});
    d.push(bytesOf("ab\x1b[1"), milliseconds{0});
    d.clear();
    EXPECT_FALSE(d.hasPendingBytes());
    d.push(bytesOf("A"), milliseconds{0});
    EXPECT_EQ(drain(d, milliseconds{0}), std::vector<std::string>{"c41"});
}

TEST(KeyDecoderTest, RawBytesFrom0x80AreCharactersAndStartNothing) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int b = 0x80; b <= 0xFF; ++b) {
        bytes += static_cast<char>(b);
        expected.push_back(describe(ch(static_cast<std::uint8_t>(b))));
    }
    bytes += "A";  // 0x9B is not CSI here: A stays a letter
    expected.push_back("c41");
    EXPECT_EQ(decodeWhole(bytes), expected);
    EXPECT_EQ(decodeByteByByte(bytes), expected);
}

TEST(KeyDecoderTest, Utf8IsDecodedToCp437) {
    const Case cases[] = {
        {"\xc3\xa9", {ch(0x82)}},                // e acute
        {"\xe2\x96\x91", {ch(0xB0)}},            // light shade
        {"\xe2\x8c\x82", {ch(0x7F)}},            // house: CP437 127, not Backspace
        {"\xe2\x98\xba", {ch(0x01)}},            // smiling face glyph
        {"\xc2\xa0", {ch(0xFF)}},                // no-break space
        {"\x7f\x01\x1b[A", {ch(8), ch(1), ext(0x48)}},
        {"\x1b\xc3\xa9", {ch(27), ch(0x82)}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (KeyEvent k : c.keys) expected.push_back(describe(k));
        EXPECT_EQ(decodeByteByByte(c.bytes, {.utf8 = true}), expected)
            << testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoderTest, Utf8WithoutACp437GlyphOrMalformedRingsTheBell) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"\xe2\x82\xac", {"bell"}},                  // euro sign
        {"\xf0\x9f\x98\x80", {"bell"}},              // emoji
        {"\xc3(", {"bell", "c28"}},                  // cut short: resync on the next byte
        {"\xc0\xaf", {"bell", "bell"}},              // overlong slash
        {"\xed\xa0\x80x", {"bell", "c78"}},          // surrogate
        {"\x9b" "A", {"bell", "c41"}},               // stray continuation byte
        {"\xffz", {"bell", "c7A"}},
        // Glyphs whose CP437 codes are editing keys would act as those keys: a heart as
        // Ctrl-C, a note as Enter, an inverse circle as Ctrl-J, a left arrow as Esc.
        {"I \xe2\x99\xa5 it", {"c49", "c20", "bell", "c20", "c69", "c74"}},
        {"\xe2\x99\xaa", {"bell"}},
        {"\xe2\x97\x99", {"bell"}},
        {"\xe2\x86\x90", {"bell"}},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(decodeWhole(bytes, {.utf8 = true}), expected) << testing::PrintToString(bytes);
        EXPECT_EQ(decodeByteByByte(bytes, {.utf8 = true}), expected);
    }
}

TEST(KeyDecoderTest, EscDelayFromEnvironmentOnlyRaisesTheWait) {
    const std::pair<const char*, long> cases[] = {
        {nullptr, 50}, {"", 50}, {"abc", 50}, {"-5", 50}, {"100ms", 50}, {"0", 50},
        {"25", 50},    {"200", 200}, {"0x100", 256}, {"99999999", 10'000},
        {"999999999999999999999999", 50},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(escDelayFromEnvironment(value), milliseconds{expected})
            << (value ? value : "(unset)");
    }
}

}  // namespace
}  // namespace briq
