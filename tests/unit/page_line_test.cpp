// The web caller's output as the page decodes it: base64 lines, one per message.
#include "page_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageLine, IsBase64WithPaddingEndedByANewline) {
    const struct {
        std::string bytes;
        std::string line;
    } cases[] = {
        {"", "\n"},
        {"f", "Zg==\n"},
        {"fo", "Zm8=\n"},
        {"foo", "Zm9v\n"},
        {"foob", "Zm9vYg==\n"},
        {"fooba", "Zm9vYmE=\n"},
        {"foobar", "Zm9vYmFy\n"},
        // Bytes above 0x7f and a NUL, which a sign slip or a string cut would spoil.
        {std::string("\xff\xfe\x00", 3), "//4A\n"},
        {"\x1b[1;1H\r\n", "G1sxOzFIDQo=\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(web_caller::pageLine(c.bytes), c.line) << c.bytes;
}

}  // namespace
