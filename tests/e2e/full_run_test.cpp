// A whole run of the built program with the shipped picture, typed key by key as a person
// would: every screen on the way, compared cell by cell and colour by colour, the request
// file byte for byte, and the terminal handed back.

#include <gtest/gtest.h>

#include "form_session.hpp"

namespace briq::testing {
namespace {

struct TerminalKind {
    const char* name;
    VtermEncoding encoding;
    int rows;
};

void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.name; }

class FullRun : public ::testing::TestWithParam<TerminalKind> {};

// A board name and a password that code page 437 writes with bytes above 127; the name so
// long that the first instruction line takes two rows and pushes the others down.
const Upload kUpload{"Hafen Stra\xE1" "e BBS, the Harbour Board of the North", "555 9000",
                     "BRiQAPP", "s3cret;#=\x82t\xE9"};

TEST(RequestBytes, BuiltAsTheSampleAnswersSpellThem) {
    const std::string bytes = requestBytes(sampleAnswers());
    EXPECT_EQ(bytes.size(), kSampleRequestBytes);
    EXPECT_EQ(bytes.substr(0, 31), "Artist" + std::string(17, '.') + ": Mira\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "\r\n\r\n\r\n\r\n");
    EXPECT_EQ(requestBytes(Answers{}).size(), 298u);
}

TEST_P(FullRun, SampleAnswersFromTheFirstPromptToTheCreditLine) {
    FormSession session({.encoding = GetParam().encoding, .rows = GetParam().rows, .upload = kUpload});
    ASSERT_TRUE(session.answerAll(sampleAnswers()));
    ASSERT_TRUE(session.closingScreen(kUpload));
    int status = -1;
    ASSERT_TRUE(session.creditLineAndExit(status));
    EXPECT_EQ(status, 0);

    EXPECT_EQ(session.requestFile(), requestBytes(sampleAnswers()));
    EXPECT_EQ(session.run.standardError(), "");

    const TerminalAfterRun after = session.run.terminalAfterRun();
    EXPECT_TRUE(after.canonical);
    EXPECT_TRUE(after.echo);
    EXPECT_EQ(after.unreadInput, 0);
    VtermScreen& terminal = session.run.terminal();
    EXPECT_TRUE(terminal.autowrap());
    EXPECT_EQ(terminal.bells(), 0);
    // Nothing ever scrolled the terminal, not even on a row fewer than the page has.
    EXPECT_EQ(terminal.rowsScrolledOff(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, FullRun,
                         ::testing::Values(TerminalKind{"utf8", VtermEncoding::utf8, 25},
                                           TerminalKind{"cp437", VtermEncoding::cp437, 25},
                                           TerminalKind{"utf8_24_rows", VtermEncoding::utf8, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
