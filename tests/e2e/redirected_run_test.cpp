// The built program with its answers read from a file and its standard output going to a
// file, as a script would run it: the transcript byte for byte, the request file, and what
// the end of the answers does.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "form_session.hpp"
#include "support/piped_run.hpp"

namespace briq::testing {
namespace {

// Standard output as the printing rules write it when it is not the console: bytes as they
// are, a line end as CR LF, and an item that would not end in column 80 first moved to a new
// line by the count of columns written so far.
class RedirectedOutput {
public:
    void putChar(std::uint8_t byte) {
        if (byte == 10 || byte == 13) {
            lineEnd();
            return;
        }
        bytes += static_cast<char>(byte);
        if (byte == 9) column_ = (column_ - 1) / 8 * 8 + 9;
        else if (byte < 9 || byte > 13) ++column_;
        else column_ = 1;
    }
    void lineEnd() {
        bytes += "\r\n";
        column_ = 1;
    }
    void printText(const std::string& text) {
        if (static_cast<int>(text.size()) > 81 - column_ && column_ != 1) lineEnd();
        for (char c : text) putChar(static_cast<std::uint8_t>(c));
    }
    void printLine(const std::string& text) {
        printText(text);
        lineEnd();
    }

    std::string bytes;

private:
    int column_ = 1;
};

// What the questions up to `lastAsked` print, with a redone entry at question 1.
void questionsUpTo(RedirectedOutput& out, int lastAsked, int redosAtFirst) {
    for (int q = 1; q <= lastAsked; ++q) {
        const Question& asked = question(q);
        if (asked.eraseLength > 0) out.printLine(std::string(static_cast<std::size_t>(asked.eraseLength), ' '));
        if (asked.prompt > 0) out.printLine(promptText(asked.prompt));
        if (q != 1) continue;
        for (int redo = 0; redo < redosAtFirst; ++redo) {
            out.lineEnd();
            out.printText(kRedoFromStart);
            out.lineEnd();
        }
    }
}

// A first line longer than a row, and bytes above 127 in the settings.
const Upload kUpload{"The Long Harbour Board Where Every Request Is Uploaded", "555 9000",
                     "Gu\x84st", "s3cret\xE1"};

// The sample answers as a file of CR LF lines, with editing bytes in it, preceded by a line
// that must be redone. A NUL byte stands for the character 254. The last line ends with CR
// alone: its LF would be the closing screen's key.
const std::string kAnswerLines =
    "a,b\r\n"
    "Mirx\ba\r\n"
    "555 0123\r\nThe Lighthouse\r\nGroup A\r\n\r\n\r\n\r\nKeeper\r\nOld Salt\r\n"
    "Blue and gold please\r\nx" + std::string(1, '\0') + "y\r\n\r\n\r\n\r";

Answers answersInTheFile() {
    Answers answers = sampleAnswers();
    answers[10] = "x\xFEy";
    return answers;
}

struct RedirectedCase {
    const char* name;
    std::string input;
    std::string transcript;
    bool requestWritten;
    bool exitsWithZero;
    std::string standardError;
};

void PrintTo(const RedirectedCase& c, std::ostream* out) { *out << c.name; }

RedirectedCase wholeRun() {
    RedirectedOutput out;
    questionsUpTo(out, 14, 1);
    for (const std::string& line : instructionLines(kUpload)) out.printLine(line);
    out.printLine(kCreditLine);
    return {"whole_run", kAnswerLines + "q", out.bytes, true, true, ""};
}

RedirectedCase endWhileAnswering() {
    RedirectedOutput out;
    questionsUpTo(out, 3, 1);
    // The end of the answers in the middle of the third ends the run there, silently.
    return {"end_while_answering", "a,b\r\nMira\r\n555 0123\r\nThe Lig", out.bytes, false, false,
            "briq-req: Input past end of file; no request was written\n"};
}

RedirectedCase endAtTheClosingWait() {
    RedirectedOutput out;
    questionsUpTo(out, 14, 1);
    for (const std::string& line : instructionLines(kUpload)) out.printLine(line);
    // The request was closed complete: the run succeeded, however its input ended; that it
    // ended without the key is told all the same.
    return {"end_at_the_closing_wait", kAnswerLines, out.bytes, true, true,
            "briq-req: standard input ended at the closing screen\n"};
}

class RedirectedRun : public ::testing::TestWithParam<RedirectedCase> {};

TEST_P(RedirectedRun, TranscriptRequestAndEnding) {
    const RedirectedCase& expected = GetParam();
    FormSession session({.upload = kUpload, .standardInput = expected.input, .standardOutputToFile = true});
    const int status = session.run.waitForExit();
    ASSERT_NE(status, -1) << "still running";
    EXPECT_EQ(status == 0, expected.exitsWithZero) << status;
    EXPECT_EQ(session.transcript(), expected.transcript);
    if (expected.requestWritten) {
        EXPECT_EQ(session.requestFile(), requestBytes(answersInTheFile()));
    } else {
        EXPECT_FALSE(session.requestFileExists());
    }
    EXPECT_EQ(session.run.standardError(), expected.standardError);
    // No pause, and nothing of the transcript or of the answers on the terminal.
    EXPECT_EQ(session.run.received().find("Hit any key"), std::string::npos);
    EXPECT_EQ(session.run.received().find("Choose"), std::string::npos);
    EXPECT_EQ(session.run.received().find("Mira"), std::string::npos);
    EXPECT_TRUE(session.run.terminalAfterRun().canonical);
}

INSTANTIATE_TEST_SUITE_P(Endings, RedirectedRun,
                         ::testing::Values(wholeRun(), endWhileAnswering(), endAtTheClosingWait()),
                         [](const auto& info) { return std::string(info.param.name); });

// The page itself still belongs to the terminal, but no prompt, echo or bell reaches it: at
// the end it holds the page cleared for the closing screen, the cursor where that left it.
TEST(RedirectedRunPage, TheTerminalKeepsThePageAndShowsNoEcho) {
    FormSession session({.upload = kUpload, .standardInput = kAnswerLines + "q",
                         .standardOutputToFile = true});
    ASSERT_EQ(session.run.waitForExit(), 0);
    session.page.clear(kWhite);
    session.page.cursorAt(1, 1, CursorLook::terminalsOwn);
    EXPECT_TRUE(session.shown());
    EXPECT_EQ(session.run.terminal().bells(), 0);
}

// A pipe that answers prompt by prompt, as a script driving the form does: each prompt is
// there before its answer is written, and the closing screen before its key. A run that kept
// its output back until the end would wait for answers that wait for it.
TEST(RedirectedRunPipe, EachPromptComesBeforeItsAnswerIsAsked) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    folder.write("briq-req.ini", settingsFile(kUpload));
    PipedRun run(BRIQ_REQ_BINARY, folder.path(), PipedRun::Output::piped);
    constexpr std::chrono::milliseconds kPatience{5000};
    for (int q = 1; q <= 14; ++q) {
        if (const int prompt = question(q).prompt; prompt > 0) {
            const std::string asked = promptText(prompt);
            ASSERT_TRUE(run.readOutputUntil(asked, kPatience)) << "question " << q << ": " << asked;
        }
        run.send(sampleAnswers()[static_cast<std::size_t>(q - 1)] + "\r");
    }
    ASSERT_TRUE(run.readOutputUntil(instructionLines(kUpload).back(), kPatience));
    EXPECT_EQ(run.standardOutput().find(kCreditLine), std::string::npos);
    run.send("q");
    ASSERT_TRUE(run.readOutputUntil(kCreditLine, kPatience));
    EXPECT_EQ(run.waitForExit(), 0) << run.standardError();
}

// A pipe whose writer pauses in the middle of an answer: the bytes are grouped by 16 all the
// same, so the group that would pass 255 is refused whole (240 a, then bb), as when the whole
// answer comes at once. And a break (SIGINT) at the closing wait is passed over: only the key
// that follows ends it.
TEST(RedirectedRunPipe, APausingWriterGivesTheSameAnswerAndABreakIsNoKey) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    folder.write("briq-req.ini", settingsFile(kUpload));
    PipedRun run(BRIQ_REQ_BINARY, folder.path(), PipedRun::Output::piped);
    constexpr std::chrono::milliseconds kPatience{5000};
    run.send(std::string(250, 'a'));
    ASSERT_FALSE(run.readOutputUntil(promptText(question(2).prompt), std::chrono::milliseconds(300)));
    run.send("bbbbbbbb\r" + std::string(13, '\r'));
    ASSERT_TRUE(run.readOutputUntil(instructionLines(kUpload).back(), kPatience));
    ::kill(run.pid(), SIGINT);
    EXPECT_FALSE(run.readOutputUntil(kCreditLine, std::chrono::milliseconds(300)));
    run.send("q");
    ASSERT_TRUE(run.readOutputUntil(kCreditLine, kPatience));
    EXPECT_EQ(run.waitForExit(), 0) << run.standardError();
    Answers answers;
    answers[0] = std::string(240, 'a') + "bb";
    EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(answers));
}

}  // namespace
}  // namespace briq::testing
