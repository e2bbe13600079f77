#include "console/ascii_case.hpp"

#include <gtest/gtest.h>

namespace briq {
namespace {

// Only A-Z and a-z change; their neighbours, digits, controls and every byte from 0x80 up
// (é in code page 437 and in Latin-1, a UTF-8 lead byte) stay what they are.
TEST(AsciiCase, OnlyAsciiLettersChangeCase) {
    const std::string mixed = "@AZ[`az{09\t\x82\xC9\xE2\x7F";
    EXPECT_EQ(ascii::upperCase(mixed), "@AZ[`AZ{09\t\x82\xC9\xE2\x7F");
    EXPECT_EQ(ascii::lowerCase(mixed), "@az[`az{09\t\x82\xC9\xE2\x7F");
}

TEST(AsciiCase, EqualAnyCaseComparesWholeTexts) {
    EXPECT_TRUE(ascii::equalAnyCase("BRIQREQ.req", "briqreq.REQ"));
    EXPECT_TRUE(ascii::equalAnyCase("", ""));
    EXPECT_FALSE(ascii::equalAnyCase("boardName", "boardNames"));
    EXPECT_FALSE(ascii::equalAnyCase("[", "{"));        // 0x20 apart, but not letters
    EXPECT_FALSE(ascii::equalAnyCase("\x82", "\xA2"));  // é and ó: no case for them here
}

}  // namespace
}  // namespace briq
