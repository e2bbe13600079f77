#include "form/request_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/failure.hpp"
#include "support/form_run.hpp"

namespace briq {
namespace {

using testing::sampleRequest;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

RequestAnswers everyAnswer(const std::string& text) {
    return {text, text, text, text, text, text, text, text, text, text, text, text, text, text};
}

// Answers that make a file of exactly `size` bytes (298 to 553).
RequestAnswers fileOfSize(std::size_t size) {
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
        EXPECT_TRUE(content.ends_with("\r\n")) << c.name;
    }
}

TEST(RequestFileContent, AnswersAreCopiedUntranslatedAndLinesNeverBroken) {
    std::string content = requestFileContent(everyAnswer("\x80\xDB\xFF\x1A\x01"));
    EXPECT_EQ(content.substr(0, 32),
              std::string("Artist.................: \x80\xDB\xFF\x1A\x01\r\n"));
    EXPECT_EQ(content.substr(content.size() - 7), std::string("\x80\xDB\xFF\x1A\x01\r\n"));

    std::string longest = requestFileContent(everyAnswer(std::string(255, 'W')));
    EXPECT_EQ(longest.find("\r\n"), 280u);  // line 1 is 282 bytes with its line end
}

// A file system that records what the request file asks of it and keeps one file's bytes.
class RecordingFiles : public FileSystem {
public:
    std::string cwd = "/home/sysop";
    bool exists = true;
    bool vanishesAfterCreate = false;
    std::string disk;
    std::vector<std::string> calls;
    std::optional<int> cutFailure, seekFailure, closeFailure;
    std::optional<int> writeFailure;
    std::size_t writesBeforeFailure = 0;

    std::string currentDirectory() override { return cwd; }
    std::string findNameAnyCase(const std::string& name) override { return name; }
    Handle openForReading(const std::string&) override { return 3; }
    std::size_t read(Handle, std::span<std::uint8_t>) override { return 0; }

    std::optional<Handle> openExistingForWriting(const std::string& path) override {
        calls.push_back("open " + path);
        if (!exists) return std::nullopt;
        position_ = 0;
        return 7;
    }
    void createEmpty(const std::string& path) override {
        calls.push_back("create " + path);
        exists = !vanishesAfterCreate;
    }
    void cutAt(Handle file, std::uint64_t position) override {
        calls.push_back("cut " + std::to_string(file) + " at " + std::to_string(position));
        if (cutFailure) raiseFailure(*cutFailure);
        disk.resize(position);
    }
    void write(Handle file, std::span<const std::uint8_t> bytes) override {
        calls.push_back("write " + std::to_string(file) + " " + std::to_string(bytes.size()));
        if (writeFailure && writesBeforeFailure-- == 0) raiseFailure(*writeFailure);
        if (disk.size() < position_ + bytes.size()) disk.resize(position_ + bytes.size());
        std::copy(bytes.begin(), bytes.end(), disk.begin() + static_cast<long>(position_));
        position_ += bytes.size();
    }
    void seekToEnd(Handle file) override {
        calls.push_back("seek " + std::to_string(file));
        if (seekFailure) raiseFailure(*seekFailure);
        position_ = disk.size();
    }
    void close(Handle file) override {
        calls.push_back("close " + std::to_string(file));
        if (closeFailure) raiseFailure(*closeFailure);
    }

private:
    std::size_t position_ = 0;
};

int failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

TEST(RequestFile, OpensAnExistingFileWithoutEmptyingIt) {
    RecordingFiles files;
    files.disk = "an older request";
    RequestFile file;
    file.open(files);
    EXPECT_TRUE(file.isOpen());
    EXPECT_THAT(files.calls, ElementsAre("open /home/sysop/BRIQREQ.REQ"));
    EXPECT_EQ(files.disk, "an older request");
}

TEST(RequestFile, CreatesAMissingFileThenOpensItAgain) {
    RecordingFiles files;
    files.exists = false;
    files.cwd = "/";
    RequestFile file;
    file.open(files);
    EXPECT_THAT(files.calls,
                ElementsAre("open /BRIQREQ.REQ", "create /BRIQREQ.REQ", "open /BRIQREQ.REQ"));
}

TEST(RequestFile, AFileThatIsGoneAfterCreatingIsPathNotFound) {
    RecordingFiles files;
    files.exists = false;
    files.vanishesAfterCreate = true;
    RequestFile file;
    EXPECT_EQ(failureOf([&] { file.open(files); }), failure::pathNotFound);
    EXPECT_FALSE(file.isOpen());
}

struct BlockCase {
    const char* name;
    RequestAnswers answers;
    std::vector<std::string> duringWrite;  // calls after opening, up to writeAnswers' return
    std::vector<std::string> atClose;
};

TEST(RequestFile, ReachesTheDiskInWholeBlocksThenTheRestAtClose) {
    std::vector<std::string> sevenBlocks(1, "cut 7 at 0");
    sevenBlocks.insert(sevenBlocks.end(), 7, "write 7 512");
    const BlockCase cases[] = {
        {"sample answers", sampleRequest(), {}, {"cut 7 at 0", "write 7 365", "seek 7", "close 7"}},
        {"exactly one block", fileOfSize(512), {}, {"cut 7 at 0", "write 7 512", "seek 7",
                                                    "close 7"}},
        {"one byte more", fileOfSize(513), {"cut 7 at 0", "write 7 512"},
         {"write 7 1", "seek 7", "close 7"}},
        {"two blocks and some", {std::string(255, 'a'), std::string(255, 'b'), std::string(255, 'c')},
         {"cut 7 at 0", "write 7 512", "write 7 512"}, {"write 7 39", "seek 7", "close 7"}},
        {"longest", everyAnswer(std::string(255, 'W')), sevenBlocks,
         {"write 7 284", "seek 7", "close 7"}},
    };
    for (const BlockCase& c : cases) {
        RecordingFiles files;
        files.disk = std::string(5000, 'o');  // older and longer than any new content
        RequestFile file;
        file.open(files);
        files.calls.clear();
        file.writeAnswers(c.answers);
        EXPECT_THAT(files.calls, ElementsAreArray(c.duringWrite)) << c.name;
        files.calls.clear();
        file.close();
        EXPECT_THAT(files.calls, ElementsAreArray(c.atClose)) << c.name;
        EXPECT_EQ(files.disk, requestFileContent(c.answers)) << c.name;
        EXPECT_FALSE(file.isOpen()) << c.name;
    }
}

struct RefusalCase {
    const char* name;
    std::function<void(RecordingFiles&)> arrange;
    bool duringWriteAnswers;  // else at close
    int failure;
    std::vector<std::string> lastCalls;
};

TEST(RequestFile, ARefusedStepClosesTheFileBeforeTheFailureGoesOn) {
    const RefusalCase cases[] = {
        {"short write at close", [](RecordingFiles& f) { f.writeFailure = 61; }, false, 61,
         {"cut 7 at 0", "write 7 365", "close 7"}},
        {"refused cut", [](RecordingFiles& f) { f.cutFailure = 75; }, false, 75,
         {"cut 7 at 0", "close 7"}},
        {"seek refused", [](RecordingFiles& f) { f.seekFailure = 63; }, false, 63,
         {"write 7 365", "seek 7", "close 7"}},
        {"closing fails too: the first failure wins",
         [](RecordingFiles& f) { f.writeFailure = 57; f.closeFailure = 61; }, false, 57,
         {"write 7 365", "close 7"}},
    };
    for (const RefusalCase& c : cases) {
        RecordingFiles files;
        c.arrange(files);
        RequestFile file;
        file.open(files);
        file.writeAnswers(sampleRequest());
        EXPECT_EQ(failureOf([&] { file.close(); }), c.failure) << c.name;
        EXPECT_FALSE(file.isOpen()) << c.name;
        std::vector<std::string> last(files.calls.end() - c.lastCalls.size(), files.calls.end());
        EXPECT_EQ(last, c.lastCalls) << c.name;
    }
}

TEST(RequestFile, AWriteRefusedWhileWritingAnswersKeepsWhatReachedTheDisk) {
    RecordingFiles files;
    files.writeFailure = 61;
    files.writesBeforeFailure = 2;
    RequestFile file;
    file.open(files);
    EXPECT_EQ(failureOf([&] { file.writeAnswers(everyAnswer(std::string(255, 'W'))); }), 61);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(files.calls.back(), "close 7");
    EXPECT_EQ(files.disk, requestFileContent(everyAnswer(std::string(255, 'W'))).substr(0, 1024));
    files.calls.clear();
    file.close();  // the end of the run finds nothing left to close
    EXPECT_TRUE(files.calls.empty());
}

}  // namespace
}  // namespace briq
