// Typing answers into the built program as a person at a terminal does: the editing keys as
// the terminal's keyboard sends them, what the line shows while it is typed, and the answer
// that reaches the request file.

#include <gtest/gtest.h>

#include <variant>

#include "drill_steps.hpp"
#include "form_session.hpp"

namespace briq::testing {
namespace {

using std::chrono::milliseconds;

// One key press: characters (code page 437), a key of the emulator's keyboard, or the raw
// bytes of a key the emulator has no name for.
struct Raw {
    const char* bytes;
};
using Key = std::variant<std::string, VtermKey, Raw>;

const Raw kCtrlLeft{"\x1b[1;5D"};   // xterm
const Raw kCtrlRight{"\x1b[1;5C"};
const Raw kCtrlEnd{"\x1b[1;5F"};
const Raw kF1{"\x1bOP"};

constexpr auto kHome = VtermKey::home;
constexpr auto kEnd = VtermKey::end;
constexpr auto kIns = VtermKey::insert;
constexpr auto kDel = VtermKey::del;
constexpr auto kLeft = VtermKey::left;
constexpr auto kRight = VtermKey::right;
constexpr auto kBackspace = VtermKey::backspace;
constexpr auto kEsc = VtermKey::escape;

struct TypingCase {
    const char* name;
    std::vector<Key> keys;
    std::string shown;  // the line on the screen before Enter
    int cursorIndex;    // where the cursor waits in it
    bool insertMode;    // the cursor is a block, not an underline
    std::string answer; // what the request file gets
    int bells = 0;
};

// Every case is typed into one question of a run, so a run takes fourteen of them.
const std::vector<TypingCase> kCases{
    {"overwrite after home", {"abcdef", kHome, "xyz"}, "xyzdef", 3, false, "xyzdef"},
    {"insert after home", {"abcdef", kHome, kIns, "xyz"}, "xyzabcdef", 3, true, "xyzabcdef"},
    {"home ends insert", {"abcdef", kIns, kHome, "xyz"}, "xyzdef", 3, false, "xyzdef"},
    {"ins twice overwrites", {"abcdef", kHome, kIns, kIns, "X"}, "Xbcdef", 1, false, "Xbcdef"},
    {"end after home", {"abc", kHome, kEnd, "de"}, "abcde", 5, false, "abcde"},
    {"left and right", {"abcd", kLeft, kLeft, "X", kRight, "Y"}, "abXdY", 5, false, "abXdY"},
    {"right at the end adds blanks", {"ab", kRight, kRight, "c"}, "ab  c", 5, false, "ab  c"},
    {"left at the start does nothing", {"a", kHome, kLeft, "b"}, "b", 1, false, "b"},
    {"backspace", {"abcd", kLeft, kBackspace}, "abd", 2, false, "abd"},
    {"backspace at the start", {"abc", kHome, kBackspace}, "bc", 0, false, "bc"},
    {"del, and del at the end", {"abcd", kHome, kRight, kDel, kEnd, kDel}, "acd", 3, false, "acd"},
    {"ctrl-left twice then insert", {"one two three", kCtrlLeft, kCtrlLeft, kIns, "X"},
     "one Xtwo three", 5, true, "one Xtwo three"},
    {"ctrl-right from home", {"one two three", kHome, kCtrlRight, "Z"}, "one Zwo three", 5, false,
     "one Zwo three"},
    {"ctrl-b and ctrl-f", {"ab cd", "\x02\x02\x06", "X"}, "ab Xd", 4, false, "ab Xd"},
    {"esc clears the line", {"junk", kEsc, "ok"}, "ok", 2, false, "ok"},
    {"ctrl-end cuts the rest", {"abcdef", kHome, kRight, kRight, kCtrlEnd, "X"}, "abX", 3, false,
     "abX"},
    {"tab to the next stop", {"ab", VtermKey::tab, "c"}, "ab      c", 9, false, "ab      c"},
    {"quoted field keeps its comma", {"  \"abc, def\"  "}, "  \"abc, def\"", 14, false,
     "abc, def"},
    {"unclosed quote keeps blanks", {"\"  x  "}, "\"  x", 6, false, "  x  "},
    {"blanks around are dropped", {"  abc   "}, "  abc", 8, false, "abc"},
    {"quote inside is ordinary", {"say \"hi\""}, "say \"hi\"", 8, false, "say \"hi\""},
    {"letters above 127", {"Caf\x82 \xE1"}, "Caf\x82 \xE1", 6, false, "Caf\x82 \xE1"},
    {"control character as its glyph", {"a\x01" "b"}, "a\x01" "b", 3, false, "a\x01" "b"},
    {"keys without an action", {"ab", VtermKey::up, kF1, VtermKey::pageUp, "c"}, "abc", 3, false,
     "abc", 2},
};

class TypingRun : public ::testing::TestWithParam<VtermEncoding> {};

// Sends a case's keys. A lone Esc is told from the start of a sequence only by the quiet
// after it, so the keys before it go out first and the next ones only once it was taken.
void typeKeys(FormSession& session, const std::vector<Key>& keys) {
    std::string burst;
    for (const Key& key : keys) {
        if (const auto* text = std::get_if<std::string>(&key)) {
            burst += session.typedBytes(*text);
        } else if (const auto* raw = std::get_if<Raw>(&key)) {
            burst += raw->bytes;
        } else if (std::get<VtermKey>(key) == kEsc) {
            session.run.type(burst + session.keyBytes(kEsc));
            burst.clear();
            session.run.settle(milliseconds(150));
        } else {
            burst += session.keyBytes(std::get<VtermKey>(key));
        }
    }
    session.run.type(burst);
}

TEST_P(TypingRun, EditingKeysGiveTheLineAndTheAnswer) {
    for (std::size_t first = 0; first < kCases.size(); first += 14) {
        FormSession session({.encoding = GetParam()});
        Answers answers;
        int bells = 0;         // as the rules ring them
        int ringingCases = 0;    // cases that ring at all
        for (int q = 1; q <= 14; ++q) {
            ASSERT_TRUE(session.ask(q));
            const std::size_t at = first + static_cast<std::size_t>(q - 1);
            if (at < kCases.size()) {
                const TypingCase& typing = kCases[at];
                SCOPED_TRACE(typing.name);
                typeKeys(session, typing.keys);
                session.page.write(session.row, session.column, typing.shown, session.attribute);
                const auto [row, column] =
                    FormSession::stepsRight(session.row, session.column, typing.cursorIndex);
                session.page.cursorAt(row, column,
                                      typing.insertMode ? CursorLook::block : CursorLook::underline);
                ASSERT_TRUE(session.shown());
                answers[static_cast<std::size_t>(q - 1)] = typing.answer;
                bells += typing.bells;
                if (typing.bells > 0) ++ringingCases;
            }
            session.enter();
        }
        ASSERT_TRUE(session.closingScreen(Upload{}));
        int status = -1;
        ASSERT_TRUE(session.creditLineAndExit(status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(session.requestFile(), requestBytes(answers));
        // Bells rung before one sync sound as one: a case's keys go out in one burst, so
        // each case that rings is heard at least once and never more than it rang.
        EXPECT_GE(session.run.terminal().bells(), ringingCases);
        EXPECT_LE(session.run.terminal().bells(), bells);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, TypingRun,
                         ::testing::Values(VtermEncoding::utf8, VtermEncoding::cp437),
                         [](const auto& info) {
                             return info.param == VtermEncoding::utf8 ? "utf8" : "cp437";
                         });

// The function-key line: each key's number at the start of a field of 8 cells.
std::string keyLine() {
    std::string line;
    for (int key = 1; key <= 10; ++key) {
        line += std::to_string(key);
        line.resize(static_cast<std::size_t>(key) * 8, ' ');
    }
    return line;
}

// A text whose every character tells where it stands.
std::string alphabetRun(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

class TypingScreen : public ::testing::TestWithParam<int> {};  // the terminal's rows

TEST_P(TypingScreen, CursorShapesKeyLineRedoWrapAndTheFullLine) {
    FormSession session({.rows = GetParam()});
    Answers answers;

    ASSERT_TRUE(session.ask(1));
    ASSERT_TRUE(session.typeEach("abc"));
    session.run.type(VtermKey::insert);
    session.page.cursorAt(5, 18, CursorLook::block);
    ASSERT_TRUE(session.shown()) << "insert mode waits with a block";
    session.run.type(VtermKey::insert);
    session.page.cursorAt(5, 18, CursorLook::underline);
    ASSERT_TRUE(session.shown()) << "overwrite waits with an underline";

    session.run.type("\x14");  // Ctrl-T
    session.page.write(25, 1, keyLine(), kGrey);
    ASSERT_TRUE(session.shown()) << "the key line in the answer's colour, the cursor kept";
    session.run.type("\x14");
    session.page.write(25, 1, std::string(80, ' '), kGrey);
    ASSERT_TRUE(session.shown()) << "the picture's row 25 is not given back";

    // A comma outside quotes: the line stays, the message goes below it and the entry
    // starts again below that.
    ASSERT_TRUE(session.typeEach(",def"));
    session.enter();
    session.page.write(6, 1, kRedoFromStart, kGrey);
    session.row = 7;
    session.column = 1;
    session.page.cursorAt(7, 1, CursorLook::underline);
    ASSERT_TRUE(session.shown());
    ASSERT_TRUE(session.typeEach("Vexa"));
    answers[0] = "Vexa";
    session.enter();

    // From column 15, 66 characters reach column 80; the cursor then waits on the next
    // row's first cell, blanked over the V of the answer before.
    ASSERT_TRUE(session.ask(2));
    answers[1] = alphabetRun(70);
    ASSERT_TRUE(session.typeEach(answers[1].substr(0, 66)));
    ASSERT_EQ(session.page.cursorRow(), 7);
    ASSERT_EQ(session.page.cursorColumn(), 1);
    ASSERT_TRUE(session.typeEach(answers[1].substr(66)));
    session.enter();

    for (int q = 3; q <= 13; ++q) {
        ASSERT_TRUE(session.ask(q));
        session.enter();
    }

    // The longest answer, from row 20, column 3, ends on row 23 over the prompt; nothing
    // scrolls. One more character is refused with the bell.
    ASSERT_TRUE(session.ask(14));
    answers[13] = alphabetRun(255);
    ASSERT_TRUE(session.typeAtOnce(answers[13].substr(0, 250)));
    ASSERT_TRUE(session.typeEach(answers[13].substr(250)));
    ASSERT_EQ(session.page.cursorRow(), 23);
    ASSERT_EQ(session.page.cursorColumn(), 18);
    EXPECT_EQ(session.run.terminal().bells(), 0);
    session.run.type("x");
    ASSERT_TRUE(session.run.waitUntil([&] { return session.run.terminal().bells() == 1; }));
    ASSERT_TRUE(session.shown());
    session.enter();

    ASSERT_TRUE(session.closingScreen(Upload{}));
    int status = -1;
    ASSERT_TRUE(session.creditLineAndExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(session.requestFile(), requestBytes(answers));
    EXPECT_EQ(session.run.terminal().bells(), 1);
    EXPECT_EQ(session.run.terminal().rowsScrolledOff(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypingScreen, ::testing::Values(25, 24),
                         [](const auto& info) { return std::to_string(info.param) + "_rows"; });

::testing::AssertionResult handedBack(PtyRun& run) {
    const TerminalAfterRun after = run.terminalAfterRun();
    if (after.canonical && after.echo && run.terminal().autowrap())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "terminal not handed back";
}

TEST(TypingBreak, CtrlCWhileTypingTheFirstAnswer) {
    FormSession session;
    ASSERT_TRUE(session.ask(1));
    ASSERT_TRUE(session.typeEach("Mi"));
    session.run.type("\x03");
    // Plain console text: the letters go into the cells, which keep their colours.
    session.page.writeKeepingColours(5, 17, "*Break*");
    session.page.writeKeepingColours(6, 1, "Hit any key to return to system");
    session.page.hideCursor();
    ASSERT_TRUE(session.shown());

    EXPECT_NE(pressKeyUntilGone(session.run), 0);
    session.page.cursorAt(7, 1, CursorLook::terminalsOwn);
    EXPECT_TRUE(session.shown());
    EXPECT_FALSE(session.requestFileExists());
    EXPECT_TRUE(handedBack(session.run));
}

class TypingBreakLow : public ::testing::TestWithParam<int> {};  // the terminal's rows

// A break on row 23 puts the pause's text on row 24, and its last line end scrolls the page
// (never the terminal, which may have a row fewer).
TEST_P(TypingBreakLow, CtrlCWithTheTextOnRow23ScrollsThePageOnly) {
    FormSession session({.rows = GetParam()});
    for (int q = 1; q <= 13; ++q) {
        ASSERT_TRUE(session.ask(q));
        session.enter();
    }
    ASSERT_TRUE(session.ask(14));
    ASSERT_TRUE(session.typeAtOnce(alphabetRun(240)));
    ASSERT_EQ(session.page.cursorRow(), 23);
    ASSERT_EQ(session.page.cursorColumn(), 3);
    session.run.type("\x03");
    session.page.writeKeepingColours(23, 3, "*Break*");
    session.page.writeKeepingColours(24, 1, "Hit any key to return to system");
    session.page.hideCursor();
    ASSERT_TRUE(session.shown());

    EXPECT_NE(pressKeyUntilGone(session.run), 0);
    session.page.scrollUp(kWhite);
    session.page.cursorAt(24, 1, CursorLook::terminalsOwn);
    EXPECT_TRUE(session.shown());
    EXPECT_FALSE(session.requestFileExists());
    EXPECT_EQ(session.run.terminal().rowsScrolledOff(), 0);
    EXPECT_TRUE(handedBack(session.run));
}

INSTANTIATE_TEST_SUITE_P(Rows, TypingBreakLow, ::testing::Values(25, 24),
                         [](const auto& info) { return std::to_string(info.param) + "_rows"; });

}  // namespace
}  // namespace briq::testing
