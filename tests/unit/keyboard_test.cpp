/*
 * Feeds scripted keys to a Keyboard and checks the answer it returns, the page, the cursor and the
 * bells. Line entry goes through readAnswer, mostly by way of an Entry that holds the keyboard and
 * its fakes; single keys go through pollKey. The pace of the script matters: keys typed ahead are
 * taken in groups of up to 16 characters that are accepted or refused whole, while keys from a
 * terminal one by one are each judged alone. An answer starts where the screen's cursor stands, so
 * a test places the cursor before it reads.
 */
#include "console/keyboard.hpp"

#include <gtest/gtest.h>

#include "console/text_screen.hpp"
#include "run/failure.hpp"
#include "run/run_end.hpp"
#include "support/fake_console.hpp"

namespace briq {
namespace {

using testing::ch;
using testing::CountingDisplay;
using testing::ext;
using testing::FillingStringSpace;
using testing::rowText;
using testing::ScriptedKeys;
using testing::typed;
using Pace = ScriptedKeys::Pace;


constexpr KeyEvent kEnter = KeyEvent::character(13);

// One keyboard with its own fakes. The keyboard works on these very objects, so a test may still
// add keys, set refusals or change the page between construction and read(). It must stay declared
// after them, since members are built in order of declaration.
struct Entry {
    TextScreen screen;
    CountingDisplay display;
    ScriptedKeys keys;
    FillingStringSpace strings;
    Keyboard keyboard{screen, keys, display, strings};
    int bells = 0;

    Entry(std::vector<KeyEvent> script, Pace pace, int row = 5, int column = 15)
        : keys(std::move(script), pace) {
        screen.clear();
        // Expected columns follow from this start: with the default column 15, an answer of three
        // characters leaves the cursor at 18.
        screen.locate(row, column);
    }
    std::string read() {
        std::string answer = keyboard.readAnswer();
        // A bell may have reached the display already or still be waiting on the screen, so the
        // two counts are added. If readAnswer throws, this line is not reached and bells keeps its
        // old value.
        bells = display.bells + screen.takeBells();
        return answer;
    }
};

// One row of the key table. The name becomes part of the test's name, so it must be unique and
// hold no blanks or punctuation.
struct EditCase {
    const char* name;
    std::vector<KeyEvent> keys;  // Enter follows
    // May differ from the line on the page: outer blanks are dropped, and so is an opening quote
    // mark.
    std::string answer;
    int cursorColumn;            // where the cursor rests on row 5 when Enter is pressed
    // Trailing blanks count here: after a Backspace, \"ab  \" proves that the cell of the removed
    // character was blanked.
    std::string shown;           // row 5 from column 15, as far as given
    int bells = 0;
};

// The fixture of the key table alone. The plain TEST(Editing, ...) cases further down share its
// name but not its parameter.
class Editing : public ::testing::TestWithParam<EditCase> {};

// The same keys must give the same line whether they are typed ahead (grouped) or one by one.
TEST_P(Editing, TypedAheadAndOneByOne) {
    for (Pace pace : {Pace::typedAhead, Pace::oneByOne}) {
        Entry entry(GetParam().keys + kEnter, pace);
        EXPECT_EQ(entry.read(), GetParam().answer);
        EXPECT_EQ(entry.screen.cursorRow(), 5);
        EXPECT_EQ(entry.screen.cursorColumn(), GetParam().cursorColumn);
        // The last column is 14 plus the length, because column 15 is itself the first cell: four
        // characters are read from columns 15 to 18.
        EXPECT_EQ(rowText(entry.screen, 5, 15, 14 + static_cast<int>(GetParam().shown.size())),
                  GetParam().shown);
        EXPECT_EQ(entry.bells, GetParam().bells);
        EXPECT_EQ(entry.screen.cursorShape(), CursorShape::hidden);
    }
}

const KeyEvent kHome = ext(0x47), kEnd = ext(0x4F), kLeft = ext(0x4B), kRight = ext(0x4D),
               kIns = ext(0x52), kDel = ext(0x53), kCtrlLeft = ext(0x73), kCtrlRight = ext(0x74),
               kCtrlEnd = ext(0x75);

// Cases worth tracing: tab stops lie every 8 characters from the start of the answer, so after
// \"abcde\" a tab adds 3 blanks and x lands at index 8, leaving the cursor at 15 + 9 = 24. Moving
// the cursor ends insert mode, which is why Ins before Home still overwrites. In WordLeftCtrlB the
// quote mark replaces the a, and the comma after it no longer splits the line. BellKeys holds
// seven refused keys after the a, hence seven bells.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, Editing,
    ::testing::Values(
        EditCase{"Plain", typed("abc"), "abc", 18, "abc "},
        EditCase{"HomeOverwrites", typed("abcdef") + kHome + typed("xyz"), "xyzdef", 18, "xyzdef"},
        EditCase{"HomeInsInserts", typed("abcdef") + kHome + kIns + typed("xyz"), "xyzabcdef", 18,
                 "xyzabcdef"},
        EditCase{"InsBeforeHomeDoesNotLast", typed("abcdef") + kIns + kHome + typed("xyz"),
                 "xyzdef", 18, "xyzdef"},
        EditCase{"CtrlRTogglesInsert", typed("ac") + kLeft + ch(18) + typed("b"), "abc", 17, "abc"},
        EditCase{"BackspaceAtStartDeletesUnderCursor", typed("abc") + kHome + ch(8), "bc", 15,
                 "bc "},
        EditCase{"BackspaceShrinksAndBlanks", typed("abc") + ch(8), "ab", 17, "ab  "},
        EditCase{"DelRemovesUnderCursor", typed("abc") + kLeft + kLeft + kDel, "ac", 16, "ac "},
        EditCase{"DelAtEndDoesNothing", typed("abc") + kDel, "abc", 18, "abc"},
        EditCase{"EscErasesTheLine", typed("abc") + ch(27), "", 15, "   "},
        EditCase{"CtrlUErasesTheLine", typed("abc") + ch(21) + typed("d"), "d", 16, "d  "},
        EditCase{"CtrlEndErasesToEnd", typed("abcdef") + kLeft + kLeft + kCtrlEnd, "abcd", 19,
                 "abcd  "},
        EditCase{"CtrlEErasesToEnd", typed("abcdef") + kHome + ch(5), "", 15, "      "},
        EditCase{"RightAtEndAddsBlank", typed("ab") + kRight + typed("c"), "ab c", 19, "ab c"},
        EditCase{"LeftAtStartIsSilent", typed("a") + kHome + kLeft, "a", 15, "a", 0},
        EditCase{"TabFromStart", ch(9) + typed("x"), "x", 24, "        x"},
        EditCase{"TabFromIndex5", typed("abcde") + ch(9) + typed("x"), "abcde   x", 24,
                 "abcde   x"},
        EditCase{"WordLeft", typed("one two  three") + kCtrlLeft + kCtrlLeft + typed("T"),
                 "one Two  three", 20, "one Two"},
        EditCase{"WordLeftCtrlB", typed("ab,cd") + ch(2) + ch(2) + typed("\"") + kEnd,
                 "b,cd", 20, "\"b,cd"},
        EditCase{"WordRight", typed("one two three") + kHome + kCtrlRight + typed("T"),
                 "one Two three", 20, "one Two"},
        EditCase{"WordRightCtrlFOverAccents",
                 typed("ab") + ch(0x82) + typed(" cd") + kHome + ch(6) + typed("X"),
                 "ab\x82 Xd", 20, "ab\x82 Xd"},
        EditCase{"CtrlKHomeCtrlNEnd", typed("abc") + ch(11) + ch(14) + typed("d"), "abcd", 19,
                 "abcd"},
        EditCase{"CtrlBackslashRightCtrlBracketLeft",
                 typed("abc") + kHome + ch(28) + ch(29) + ch(28) + typed("X"), "aXc", 17, "aXc"},
        EditCase{"BellKeys",
                 typed("a") + ext(0x48) + ext(0x50) + ext(0x49) + ext(0x1E) + ch(7) + ch(12) +
                     ext(0x0F),
                 "a", 16, "a", 7},
        EditCase{"SilentKeys",
                 typed("a") + ext(0x3B) + ext(0x86) + ch(10) + ext(0x01) + ext(0x99), "a", 16,
                 "a", 0},
        EditCase{"ControlCharactersAreGlyphs", typed("a") + ch(1) + ch(26), "a\x01\x1a", 18,
                 "a\x01\x1a"},
        EditCase{"CharacterAbove127", typed("\xe9\xfe"), "\xe9\xfe", 17, "\xe9\xfe"},
        EditCase{"LeadingAndTrailingBlanks", typed("  abc   "), "abc", 23, "  abc   "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Editing, TypedAheadGroupThatWouldPass255IsRefusedWhole) {
    // Typed ahead, 258 characters come as groups of 16: the 16th group (characters 241 to
    // 256) does not fit and is refused with one bell; the last 2 still fit.
    Entry entry(typed(std::string(250, 'a')) + typed("bbbbbbbb") + kEnter, Pace::typedAhead);
    // The refused group is the last ten a's with the first six b's: 240 + 16 = 256, one too many.
    // The two b's left over make 242.
    EXPECT_EQ(entry.read(), std::string(240, 'a') + "bb");
    EXPECT_EQ(entry.bells, 1);
}

// Each key is a group of its own, so the answer fills to the limit exactly and the five keys
// beyond it ring one bell each.
TEST(Editing, OneByOneStopsAt255) {
    Entry entry(typed(std::string(260, 'q')) + kEnter, Pace::oneByOne);
    EXPECT_EQ(entry.read(), std::string(255, 'q'));
    EXPECT_EQ(entry.bells, 5);
}

// From index 250 the next tab stop is 256, six blanks on. That passes 255, so no blank is added,
// not even the five that would fit.
TEST(Editing, TabIsRefusedWholeNearTheLimit) {
    Entry entry(typed(std::string(250, 'a')) + ch(9) + kEnter, Pace::oneByOne);
    EXPECT_EQ(entry.read(), std::string(250, 'a'));
    EXPECT_EQ(entry.bells, 1);
}

TEST(Editing, AnswerWrapsPastColumn80AndBlanksTheNextCell) {
    Entry entry(typed(std::string(66, 'w')) + kEnter, Pace::oneByOne);
    // A cell takes two bytes, character then attribute, so row 6 starts at offset 800. The mark is
    // planted to show that the editor itself blanks this cell.
    entry.screen.storeBytes(2 * (5 * 80), std::vector<std::uint8_t>{'P', 0x1E});  // row 6 col 1
    // Columns 15 to 80 hold exactly 66 characters, so the cursor wraps to row 6 although no
    // character of the answer stands there.
    EXPECT_EQ(entry.read(), std::string(66, 'w'));
    EXPECT_EQ(entry.screen.cursorRow(), 6);
    EXPECT_EQ(entry.screen.cursorColumn(), 1);
    EXPECT_EQ(entry.screen.cell(6, 1), (ScreenCell{' ', 7}));

    // With one character more, the 67th takes the first cell of row 6 and the cursor rests after
    // it.
    Entry longer(typed(std::string(67, 'w')) + kEnter, Pace::oneByOne);
    EXPECT_EQ(longer.read().size(), 67u);
    EXPECT_EQ(longer.screen.cell(6, 1).character, 'w');
    EXPECT_EQ(longer.screen.cursorColumn(), 2);
}

TEST(Editing, LongAnswerAtTheBottomScrollsRowsOneTo24) {
    Entry entry(typed(std::string(100, 'e')) + kHome + typed("S") + kEnter, Pace::oneByOne, 24, 1);
    // Row 25 lies outside the scrolled rows, and the footer is there to prove it. The cursor must
    // go back to row 24 afterwards, since the answer begins wherever it stands.
    entry.screen.locate(25, 1);
    entry.screen.printText("footer");
    entry.screen.locate(24, 1);
    EXPECT_EQ(entry.read().substr(0, 2), "Se");
    // The 100 characters need two rows, so the page moves up by one: the first 80 end on row 23
    // and the other 20 on row 24. Home must follow the start of the answer to its new row for S to
    // land here.
    EXPECT_EQ(entry.screen.cell(23, 1).character, 'S');
    EXPECT_EQ(rowText(entry.screen, 24, 1, 21), std::string(20, 'e') + " ");
    EXPECT_EQ(rowText(entry.screen, 25, 1, 6), "footer");
    EXPECT_EQ(entry.screen.cursorRow(), 23);
    EXPECT_EQ(entry.screen.cursorColumn(), 2);
}

TEST(Editing, CursorShapeShowsTheMode) {
    Entry entry(typed("a") + kIns + typed("b") + kEnter, Pace::oneByOne);
    entry.read();
    using S = CursorShape;
    // One shape for each of the four keys: a and Ins are met by the underline, b and Enter by the
    // half block, as typing a character does not end insert mode.
    EXPECT_EQ(entry.display.shapesShown, (std::vector<S>{S::underline, S::underline, S::halfBlock,
                                                         S::halfBlock}));
}

TEST(Editing, CtrlTTogglesTheKeyLine) {
    Entry entry(typed("a") + ch(20) + kEnter, Pace::oneByOne);
    entry.read();
    EXPECT_TRUE(entry.screen.keyLineShown());
    EXPECT_EQ(entry.screen.cell(25, 65).character, '9');
    // Drawing the key line on row 25 must not disturb the entry: the cursor is still just after
    // the a.
    EXPECT_EQ(entry.screen.cursorColumn(), 16);
}

TEST(Editing, MalformedLinesAreRedone) {
    Entry entry(typed("abc,def") + kEnter + typed("\"abc, def\"") + kEnter, Pace::oneByOne);
    // The bare comma makes the first line two items where one is wanted. Inside quote marks it
    // belongs to the answer, and the marks themselves are taken off.
    EXPECT_EQ(entry.read(), "abc, def");
    EXPECT_EQ(rowText(entry.screen, 5, 15, 21), "abc,def");
    EXPECT_EQ(rowText(entry.screen, 6, 1, 16), "Redo from start ");
    // The second entry starts at column 1 below the message, not at column 15 where the first one
    // began.
    EXPECT_EQ(rowText(entry.screen, 7, 1, 10), "\"abc, def\"");
}

TEST(Editing, OutOfStringSpaceRedoesTheEntry) {
    Entry entry(typed("abc") + kEnter + typed("d") + kEnter, Pace::oneByOne);
    // One refusal is enough: the entry of \"abc\" is turned down and the next one, \"d\", goes
    // through.
    entry.strings.refusals = 1;
    EXPECT_EQ(entry.read(), "d");
    EXPECT_EQ(rowText(entry.screen, 6, 1, 19), "Out of string space");
    EXPECT_EQ(rowText(entry.screen, 7, 1, 15), "Redo from start");
    EXPECT_EQ(entry.screen.cell(8, 1).character, 'd');
}

TEST(Editing, BreakMovesToTheEndAndEndsTheEntry) {
    // During an entry, Ctrl-C as a character and the break event have the same effect; pollKey
    // treats them differently.
    for (KeyEvent breakKey : {ch(3), KeyEvent::breakKey()}) {
        Entry entry(typed("abcd") + kHome + breakKey + typed("more"), Pace::oneByOne);
        EXPECT_THROW(entry.read(), BreakRequested);
        // Home had put the cursor back to column 15, so 19 shows that the break moved it past the
        // four characters before throwing.
        EXPECT_EQ(entry.screen.cursorColumn(), 19);
        EXPECT_EQ(entry.keys.left(), 4u);  // the run throws type-ahead away, not the editor
    }
}

// Redirected input is grouped by 16 whether a pipe brings it at once or byte by byte.
TEST(Editing, RedirectedInputIsGroupedBySixteenWhateverThePipesPace) {
    for (Pace pace : {Pace::typedAhead, Pace::oneByOne}) {
        TextScreen screen;
        CountingDisplay display;
        // The last argument marks the keys as redirected input. A terminal at the one-by-one pace
        // would fill the answer to 255; here both paces must lose the same group of 16.
        ScriptedKeys keys(typed(std::string(250, 'a')) + typed("bbbbbbbb") + kEnter, pace, true);
        Keyboard keyboard(screen, keys, display);
        EXPECT_EQ(keyboard.readAnswer(), std::string(240, 'a') + "bb");
        EXPECT_EQ(display.bells + screen.takeBells(), 1);
    }
}

TEST(Editing, EndOfRedirectedInputRaises62AndLosesTheGroup) {
    for (Pace pace : {Pace::typedAhead, Pace::oneByOne}) {
        TextScreen screen;
        CountingDisplay display;
        screen.clear();
        ScriptedKeys keys(typed("abc"), pace, true);
        Keyboard keyboard(screen, keys, display);
        try {
            keyboard.readAnswer();
            // Reached only if readAnswer returns although no Enter ever came.
            FAIL();
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failure::inputPastEndOfFile);
        }
        EXPECT_EQ(rowText(screen, 1, 1, 3), "   ");  // never added, so never shown
    }
}

TEST(Editing, TypeAheadSurvivesBetweenAnswers) {
    // Both lines are waiting before the first read, which must stop at its Enter and leave \"two\"
    // for the next call.
    Entry entry(typed("one") + kEnter + typed("two") + kEnter, Pace::typedAhead);
    EXPECT_EQ(entry.read(), "one");
    entry.screen.locate(6, 15);
    EXPECT_EQ(entry.read(), "two");
}

// The key source hands over a bell (a character code page 437 lacks) and a resize among the
// keys: the keyboard rings the page or has it painted whole, shows that at once, and the keys
// around them still make one group.
TEST(Editing, BellsAndResizesAreActedOnAndTheGroupStaysWhole) {
    for (Pace pace : {Pace::typedAhead, Pace::oneByOne}) {
        Entry entry(typed("ab"), pace);
        // Must be set before the read, as the snapshots are checked afterwards for what was shown
        // along the way.
        entry.display.keepSnapshots = true;
        entry.keys.add(KeyInput::bell());
        entry.keys.add(typed("c"));
        entry.keys.add(KeyInput::resize());
        entry.keys.add({kEnter});
        EXPECT_EQ(entry.read(), "abc");
        EXPECT_EQ(entry.bells, 1);
        EXPECT_EQ(entry.display.repaints, 1);
        if (pace == Pace::oneByOne) continue;  // there every key is a group of its own
        for (const auto& shot : entry.display.snapshots) {
            const std::string shown = rowText(shot.page, 5, 15, 17);
            // Showing the bell or the resize may present the page before the group is added, so an
            // empty line is fine. A page with \"ab\" alone would mean that the group had been
            // split.
            EXPECT_TRUE(shown == "   " || shown == "abc") << shown;
        }
    }
}

TEST(PollKey, BellsAndResizesAreActedOnWhileWaitingForAKey) {
    TextScreen screen;
    CountingDisplay display;
    ScriptedKeys keys;
    keys.add(KeyInput::resize());
    keys.add(KeyInput::bell());
    keys.add(typed("k"));
    Keyboard keyboard(screen, keys, display);
    // A single call works through the resize and the bell and returns only with the key.
    EXPECT_EQ(keyboard.pollKey(), "k");
    EXPECT_EQ(display.repaints, 1);
    EXPECT_EQ(display.bells, 1);
    EXPECT_EQ(display.presents, 3);  // before the wait, and after each of the two
}

TEST(PollKey, ReturnsKeysAsBytes) {
    TextScreen screen;
    CountingDisplay display;
    ScriptedKeys keys({ch('a'), ext(0x47), ext(0x3B), ch(13), ext(0x99), KeyEvent::breakKey(),
                       ch(3)});
    Keyboard keyboard(screen, keys, display);
    EXPECT_EQ(keyboard.pollKey(), "a");
    // An extended key is two bytes, a zero and its code. The length is given because a plain
    // literal would end at the zero.
    EXPECT_EQ(keyboard.pollKey(), std::string("\0\x47", 2));
    EXPECT_EQ(keyboard.pollKey(), std::string("\0\x3b", 2));
    EXPECT_EQ(keyboard.pollKey(), "\r");
    EXPECT_EQ(keyboard.pollKey(), "");      // an unknown extended key is dropped
    // This one call uses up two entries of the script, so seven keys take six calls.
    EXPECT_EQ(keyboard.pollKey(), "\x03");  // the break is passed over, Ctrl-C is a key
}

TEST(PollKey, EndOfRedirectedInputEndsTheRun) {
    TextScreen screen;
    CountingDisplay display;
    ScriptedKeys keys(typed("k"), Pace::typedAhead, true);
    Keyboard keyboard(screen, keys, display);
    EXPECT_EQ(keyboard.pollKey(), "k");
    // The end of input is a RunInterrupted here, whereas readAnswer reports it as a Failure.
    EXPECT_THROW(keyboard.pollKey(), RunInterrupted);
}

// A break (SIGINT) while redirected input is polled is passed over, as from a terminal.
TEST(PollKey, RedirectedInputPassesOverTheBreak) {
    TextScreen screen;
    CountingDisplay display;
    ScriptedKeys keys({KeyEvent::breakKey(), ch('k')}, Pace::typedAhead, true);
    Keyboard keyboard(screen, keys, display);
    // In readAnswer the same break would end the entry with BreakRequested.
    EXPECT_EQ(keyboard.pollKey(), "k");
}

}  // namespace
}  // namespace briq
