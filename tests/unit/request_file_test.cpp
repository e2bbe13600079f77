/*
 * Checks the request file from its text to its calls on the file system. The first tests turn
 * answers into bytes and read them back, with no file involved. The later ones take a request
 * through open, writeAnswers and close, in that order, on a fake file system that records its
 * calls and can be told to refuse one. Comparing that record shows when data leaves the buffer and
 * what is undone after a failure.
 */
#include "form/request_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/faulty_file_system.hpp"
#include "run/failure.hpp"
#include "support/form_run.hpp"

namespace briq {
namespace {

using testing::FaultyFileSystem;
using testing::sampleRequest;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

RequestAnswers everyAnswer(const std::string& text) {
    return {text, text, text, text, text, text, text, text, text, text, text, text, text, text};
}

// Answers that make a file of exactly `size` bytes (298 to 553).
RequestAnswers fileOfSize(std::size_t size) {
    // An empty request is 298 bytes and each answer byte adds one, so 512 needs an artist of 214.
    // A size under 298 would wrap around, and one over 553 would need an answer longer than 255.
    RequestAnswers a;
    a.artist.assign(size - 298, 'x');
    return a;
}

struct ContentCase {
    const char* name;
    RequestAnswers answers;
    std::size_t size;
    std::string expected;  // empty: check the size only
};

// The 298 bytes of an empty request are nine label lines of 25 + 2, the header line of 43 + 2 and
// five bare line ends. The sample answers add 67 bytes, giving 365, and fourteen answers of 255
// add 3570, giving 3868.
TEST(RequestFileContent, BytesForAnswerSets) {
    const ContentCase cases[] = {
        {"all empty", {}, 298,
         "Artist.................: \r\n"
         "Bbs Number.............: \r\n"
         "Bbs Name...............: \r\n"
         "Affilz.................: \r\n"
         "Ext 1..................: \r\n"
         "Ext 2..................: \r\n"
         "Ext 3..................: \r\n"
         "Sysop(s)...............: \r\n"
         "Co-sysop(s)............: \r\n"
         "============comments to artists============\r\n"
         "\r\n\r\n\r\n\r\n\r\n"},
        {"sample answers", sampleRequest(), 365,
         "Artist.................: Mira\r\n"
         "Bbs Number.............: 555 0123\r\n"
         "Bbs Name...............: The Lighthouse\r\n"
         "Affilz.................: Group A\r\n"
         "Ext 1..................: \r\n"
         "Ext 2..................: \r\n"
         "Ext 3..................: \r\n"
         "Sysop(s)...............: Keeper\r\n"
         "Co-sysop(s)............: Old Salt\r\n"
         "============comments to artists============\r\n"
         "Blue and gold please\r\n"
         "\r\n\r\n\r\n\r\n"},
        {"bytes above 127 and controls kept", everyAnswer("\x80\xDB\xFF\x1A\x01"), 298 + 14 * 5,
         ""},
        {"every answer 255 long", everyAnswer(std::string(255, 'W')), 3868, ""},
    };
    for (const ContentCase& c : cases) {
        std::string content = requestFileContent(c.answers);
        EXPECT_EQ(content.size(), c.size) << c.name;
        if (!c.expected.empty()) {
            EXPECT_EQ(content, c.expected) << c.name;
        }
        // Holds for each set, including those with no expected text: the last comment line is
        // ended too.
        EXPECT_TRUE(content.ends_with("\r\n")) << c.name;
    }
}

TEST(RequestFileContent, AnswersAreCopiedUntranslatedAndLinesNeverBroken) {
    std::string content = requestFileContent(everyAnswer("\x80\xDB\xFF\x1A\x01"));
    // 32 bytes are the 25 of the label, the five of the answer and CR LF.
    EXPECT_EQ(content.substr(0, 32),
              std::string("Artist.................: \x80\xDB\xFF\x1A\x01\r\n"));
    EXPECT_EQ(content.substr(content.size() - 7), std::string("\x80\xDB\xFF\x1A\x01\r\n"));

    std::string longest = requestFileContent(everyAnswer(std::string(255, 'W')));
    // The first line end comes after 25 + 255 bytes, so a full-length answer is not wrapped.
    EXPECT_EQ(longest.find("\r\n"), 280u);  // line 1 is 282 bytes with its line end
}

const std::string kRequestName = "BRIQREQ.REQ";

// The current directory, with the request file an earlier run left there unless `content` is
// empty. Its one open file gets handle 3.
FaultyFileSystem folder(std::optional<std::string> content = std::string(),
                        std::string directory = "/home/sysop") {
    FaultyFileSystem files(FaultyFileSystem::Access::readWrite, std::move(directory));
    // Three starting states: no argument leaves an existing empty file, a text leaves a file with
    // that content, and only nullopt leaves no file at all.
    if (content) files.files[kRequestName] = std::move(*content);
    return files;
}

// Returns 0 when the step raises no Failure; other exceptions pass through.
int failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

// Reading back gives exactly the answers written, whatever bytes they hold; a file that is
// not fifteen CR LF lines in the layout says which line is wrong.
TEST(RequestFileContent, ReadBackGivesTheAnswersOrTheFaultyLine) {
    // Holds a CR and an LF apart from each other, and zero bytes, but no CR LF pair, so none of it
    // may be taken for a line end. The length 8 keeps the zero bytes, the last being the literal's
    // own terminator.
    RequestAnswers odd = everyAnswer(std::string("a\rb\nc\x00\xFF", 8));
    // Makes the last line a bare CR LF, so an empty answer at the very end is read back as well.
    odd.comment5.clear();
    for (const RequestAnswers& answers : {sampleRequest(), odd, RequestAnswers{}, everyAnswer(std::string(255, '\xDB'))}) {
        const ReadRequest read = readRequestFileContent(requestFileContent(answers));
        // Must be fatal, since the next line dereferences the answers.
        ASSERT_TRUE(read.answers.has_value()) << read.fault;
        // Compares the answers by writing them out again, which covers all fourteen fields at
        // once.
        EXPECT_EQ(requestFileContent(*read.answers), requestFileContent(answers));
        EXPECT_EQ(read.fault, "");
    }
    const std::string good = requestFileContent(sampleRequest());
    std::string renamedLabel = good;
    renamedLabel.replace(renamedLabel.find("Bbs Name"), 3, "BBS");
    std::string longHeader = good;
    // The search finds the run of equal signs that ends the header, and 12 steps over it, so the
    // mark lands just before the CR LF.
    longHeader.insert(longHeader.find("============\r\n") + 12, "!");
    const struct {
        const char* name;
        std::string content;
        std::string fault;
    } faults[] = {
        {"empty", "", "line 1 of 15 is missing or has no CR LF"},
        {"cut short", good.substr(0, good.size() - 1), "line 15 of 15 is missing or has no CR LF"},
        {"Unix line ends", "Artist.................: Mira\n", "line 1 of 15 is missing or has no CR LF"},
        {"a label changed", renamedLabel, "line 3 does not begin with \"Bbs Name...............: \""},
        {"more after the header", longHeader, "line 10 holds more than the header"},
        {"a sixteenth line", good + "\r\n", "more than fifteen lines"},
        {"an end-of-file byte", good + "\x1A", "more than fifteen lines"},
    };
    for (const auto& c : faults) {
        const ReadRequest read = readRequestFileContent(c.content);
        EXPECT_FALSE(read.answers.has_value()) << c.name;
        EXPECT_EQ(read.fault, c.fault) << c.name;
    }
}

TEST(RequestFile, OpensAnExistingFileWithoutEmptyingIt) {
    FaultyFileSystem files = folder("an older request");
    RequestFile file;
    file.open(files);
    EXPECT_TRUE(file.isOpen());
    // The open is the only call: nothing is cut here, so the older request survives until new data
    // is written.
    EXPECT_THAT(files.calls, ElementsAre("open /home/sysop/BRIQREQ.REQ"));
    EXPECT_EQ(files.files[kRequestName], "an older request");
}

TEST(RequestFile, CreatesAMissingFileThenOpensItAgain) {
    // In the root directory the path must come out as /BRIQREQ.REQ, without a doubled slash.
    FaultyFileSystem files = folder(std::nullopt, "/");
    RequestFile file;
    file.open(files);
    EXPECT_THAT(files.calls,
                ElementsAre("open /BRIQREQ.REQ", "create /BRIQREQ.REQ", "open /BRIQREQ.REQ"));
}

TEST(RequestFile, AFileThatIsGoneAfterCreatingIsPathNotFound) {
    FaultyFileSystem files = folder(std::nullopt);
    files.createdFilesVanish = true;
    RequestFile file;
    // The second open finds no file either, and that ends in a failure, not in another attempt to
    // create it.
    EXPECT_EQ(failureOf([&] { file.open(files); }), failure::pathNotFound);
    EXPECT_FALSE(file.isOpen());
}

struct BlockCase {
    const char* name;
    RequestAnswers answers;
    std::vector<std::string> duringWrite;  // calls after opening, up to writeAnswers' return
    std::vector<std::string> atClose;
};

// Data is held back in blocks of 512 bytes. A full block goes out only when a further byte
// arrives: 512 bytes cause no call before close, while 513 write one block and leave 1 for close.
// The cut comes just before the first write, whenever that happens.
TEST(RequestFile, ReachesTheDiskInWholeBlocksThenTheRestAtClose) {
    // The longest request is 3868 bytes: seven blocks make 3584, and the other 284 wait for close.
    std::vector<std::string> sevenBlocks(1, "cut 3 at 0");
    sevenBlocks.insert(sevenBlocks.end(), 7, "write 3 512");
    const BlockCase cases[] = {
        {"sample answers", sampleRequest(), {},
         {"cut 3 at 0", "write 3 365", "seek 3", "sync 3", "close 3"}},
        {"exactly one block", fileOfSize(512), {},
         {"cut 3 at 0", "write 3 512", "seek 3", "sync 3", "close 3"}},
        {"one byte more", fileOfSize(513), {"cut 3 at 0", "write 3 512"},
         {"write 3 1", "seek 3", "sync 3", "close 3"}},
        {"two blocks and some", {std::string(255, 'a'), std::string(255, 'b'), std::string(255, 'c')},
         {"cut 3 at 0", "write 3 512", "write 3 512"}, {"write 3 39", "seek 3", "sync 3", "close 3"}},
        {"longest", everyAnswer(std::string(255, 'W')), sevenBlocks,
         {"write 3 284", "seek 3", "sync 3", "close 3"}},
    };
    for (const BlockCase& c : cases) {
        FaultyFileSystem files = folder(std::string(5000, 'o'));  // older, longer than any new
        RequestFile file;
        file.open(files);
        // Drops the open call, so the list holds only what writeAnswers does.
        files.calls.clear();
        file.writeAnswers(c.answers);
        EXPECT_THAT(files.calls, ElementsAreArray(c.duringWrite)) << c.name;
        files.calls.clear();
        file.close();
        EXPECT_THAT(files.calls, ElementsAreArray(c.atClose)) << c.name;
        // The old file had 5000 bytes, so equality also proves that no old tail is left behind the
        // new content.
        EXPECT_EQ(files.files[kRequestName], requestFileContent(c.answers)) << c.name;
        EXPECT_FALSE(file.isOpen()) << c.name;
    }
}

struct RefusalCase {
    const char* name;
    std::function<void(FaultyFileSystem&)> arrange;
    bool duringWriteAnswers;  // else at close
    int failure;
    std::vector<std::string> lastCalls;
};

// Part of a request is taken back before the file is given up; a file whose old content is
// still there (the cut refused), or which holds the whole request, is left as it is.
TEST(RequestFile, ARefusedStepClosesTheFileBeforeTheFailureGoesOn) {
    // Whether discard appears depends on how far close came. A refused write has cut the old
    // content and leaves a partial request, so it is discarded; a refused cut, seek or sync is
    // followed by close alone.
    const RefusalCase cases[] = {
        {"short write at close", [](FaultyFileSystem& f) { f.failWriteWith = 61; }, false, 61,
         {"cut 3 at 0", "write 3 365", "discard 3", "close 3"}},
        {"refused cut", [](FaultyFileSystem& f) { f.failCutWith = 75; }, false, 75,
         {"cut 3 at 0", "close 3"}},
        {"seek refused", [](FaultyFileSystem& f) { f.failSeekWith = 63; }, false, 63,
         {"write 3 365", "seek 3", "close 3"}},
        {"sync refused", [](FaultyFileSystem& f) { f.failSyncWith = 57; }, false, 57,
         {"seek 3", "sync 3", "close 3"}},
        {"closing fails too: the first failure wins",
         [](FaultyFileSystem& f) { f.failWriteWith = 57; f.failCloseWith = 61; }, false, 57,
         {"write 3 365", "discard 3", "close 3"}},
    };
    for (const RefusalCase& c : cases) {
        FaultyFileSystem files = folder();
        c.arrange(files);
        RequestFile file;
        file.open(files);
        // The 365 bytes fit in one block, so this makes no call on the file and the arranged fault
        // is met in close.
        file.writeAnswers(sampleRequest());
        EXPECT_EQ(failureOf([&] { file.close(); }), c.failure) << c.name;
        EXPECT_FALSE(file.isOpen()) << c.name;
        // Takes as many calls from the end as the case lists, so a case need not repeat the
        // earlier ones.
        std::vector<std::string> last(files.calls.end() - c.lastCalls.size(), files.calls.end());
        EXPECT_EQ(last, c.lastCalls) << c.name;
    }
}

// Two blocks had reached the disk: a file that began like a request would pass for one.
TEST(RequestFile, AWriteRefusedWhileWritingAnswersLeavesNothing) {
    FaultyFileSystem files = folder();
    files.failWriteWith = 61;
    // Lets two of the seven full blocks through, so the third is refused while writeAnswers is
    // still running.
    files.writesGranted = 2;
    RequestFile file;
    file.open(files);
    EXPECT_EQ(failureOf([&] { file.writeAnswers(everyAnswer(std::string(255, 'W'))); }), 61);
    EXPECT_FALSE(file.isOpen());
    // The write shown here is the refused third one. The discard must come before the close, while
    // handle 3 is still open.
    EXPECT_THAT(std::vector(files.calls.end() - 3, files.calls.end()),
                ElementsAre("write 3 512", "discard 3", "close 3"));
    // The file keeps its name but is empty, so the two blocks already written are gone.
    EXPECT_EQ(files.files[kRequestName], "");
    files.calls.clear();
    // Closing again after a failure must be harmless: it neither throws nor reaches the file
    // system.
    file.close();  // the end of the run finds nothing left to close
    EXPECT_TRUE(files.calls.empty());
}

}  // namespace
}  // namespace briq
