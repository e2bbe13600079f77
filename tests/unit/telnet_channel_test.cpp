/*
 * Feeds bytes as a telnet caller sends them through a TelnetChannel and checks that only keys
 * remain, then checks the escaping of bytes going out. Incoming data is filtered in place, one
 * read after another, and the channel remembers an unfinished sequence between reads.
 */
#include "host/door/telnet_channel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace briq {
namespace {

// What the key source is left with after the caller's bytes came in these reads.
std::string keysOf(TelnetChannel& telnet, const std::vector<std::string>& reads) {
    std::string keys;
    // Each read is copied because incoming() rewrites the buffer. It returns how many bytes at the
    // front are keys, and just those are appended.
    for (std::string read : reads) {
        auto bytes = std::span(reinterpret_cast<std::uint8_t*>(read.data()), read.size());
        keys.append(read.data(), telnet.incoming(bytes));
    }
    return keys;
}

struct IncomingCase {
    const char* name;
    std::vector<std::string> reads;
    std::string keys;
};

// Strings holding a NUL give their length, as the literal would otherwise end there. "\xff" and
// "b" are separate literals because b would be read as another hex digit.
const IncomingCase kIncoming[] = {
    {"plain_keys", {"Mira"}, "Mira"},
    {"enter_as_cr_nul", {std::string("Mi\r\0ra", 6)}, "Mi\rra"},
    {"enter_as_cr_lf", {"Mi\r\nra"}, "Mi\rra"},
    {"enter_split_across_reads", {"Mi\r", std::string("\0ra", 3)}, "Mi\rra"},
    {"lone_line_feed_stays", {"a\nb"}, "a\nb"},
    {"doubled_iac_is_one_0xff", {"a\xff\xff" "b"}, "a\xff" "b"},
    {"negotiations_skipped", {"a\xff\xfb\x1f\xff\xfd\x03" "b"}, "ab"},
    {"window_size_subnegotiation_skipped",
     {std::string("a\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0" "b", 11)}, "ab"},
    {"subnegotiation_split_across_reads",
     {std::string("a\xff\xfa\x1f\x00", 5), std::string("\x50\x00\x19\xff", 4), "\xf0" "b"}, "ab"},
    {"commands_skipped", {"a\xff\xf1\xff\xf6" "b"}, "ab"},  // NOP, AYT
    {"escape_sequence_kept", {"\x1b[A"}, "\x1b[A"},
};

class TelnetIncoming : public ::testing::TestWithParam<IncomingCase> {};

TEST_P(TelnetIncoming, LeavesOnlyTheKeys) {
    // One channel takes all reads of a case; a new one for each would lose a sequence split
    // between them.
    TelnetChannel telnet;
    EXPECT_EQ(keysOf(telnet, GetParam().reads), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Caller, TelnetIncoming, ::testing::ValuesIn(kIncoming),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TelnetOutgoing, DoublesEveryIacAndNothingElse) {
    TelnetChannel telnet;
    EXPECT_EQ(telnet.outgoing("\x1b[1;1H\xff" "A\xff\xff"), "\x1b[1;1H\xff\xff" "A\xff\xff\xff\xff");
    EXPECT_EQ(telnet.outgoing(std::string("\r\n\0\x07", 4)), std::string("\r\n\0\x07", 4));
    EXPECT_EQ(telnet.outgoing(""), "");
}

}  // namespace
}  // namespace briq
