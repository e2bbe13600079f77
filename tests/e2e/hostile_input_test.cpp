// Input meant to hurt: a huge paste, pictures that lie about their length, settings files
// that are not settings, terminals that report absurd sizes. The program must keep its
// limits, read no more than it needs, and go on answering.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drill_steps.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

using std::chrono::milliseconds;
namespace fs = std::filesystem;

const std::string kRequest = "BRIQREQ.REQ";

// Answers questions `from` to 14 (counted from 0) with "a", then the closing key.
::testing::AssertionResult finish(PtyRun& run, std::size_t from) {
    if (auto answered = answerQuestions(run, std::vector<std::string>(14 - from, "a"), from);
        !answered)
        return answered;
    if (!run.waitForText("logon as:")) return ::testing::AssertionFailure() << run.dump();
    run.settle(milliseconds(50));
    run.type(" ");
    return ::testing::AssertionSuccess();
}

// A picture file of `size` bytes whose header asks for `length` body bytes at the page's
// start; sparse, so a huge one costs no disk.
void writePicture(const std::string& path, std::uint16_t length, off_t size) {
    const char header[7] = {'\xFD', '\x00', '\xB8', '\x00', '\x00',
                            static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, header, sizeof header), 7);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// How many bytes the program has read so far, from any file.
long long bytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

TEST(HostileInput, AHugePasteKeepsTheLimitAndTheProgramAnswers) {
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
    run.typeSteadily(std::string(100 * 1024, 'x'));
    run.type("\r");
    ASSERT_TRUE(run.waitForCursor(6, 15)) << run.dump();  // still answering
    EXPECT_GT(run.terminal().bells(), 0);
    ASSERT_TRUE(finish(run, 1));
    EXPECT_EQ(run.waitForExit(), 0) << run.dump();

    const std::string request = folder.read(kRequest);
    const std::string label = "Artist.................: ";
    ASSERT_EQ(request.substr(0, label.size()), label);
    const std::size_t end = request.find("\r\n");
    const std::string artist = request.substr(label.size(), end - label.size());
    // Typed ahead, characters come in groups, and a group that would pass 255 is refused
    // whole: the answer is full to within one group.
    EXPECT_LE(artist.size(), 255u);
    EXPECT_GE(artist.size(), 240u);
    EXPECT_EQ(artist, std::string(artist.size(), 'x'));
}

TEST(HostileInput, AGigabytePictureIsReadNoFurtherThanItsHeaderSays) {
    ScratchDirectory folder;
    writePicture(folder.file("briq-req.dat"), 65535, off_t{1} << 30);
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
    EXPECT_TRUE(run.waitForText("Choose the artist")) << run.dump();
    const long long read = bytesRead(run.pid());
    if (read >= 0) {
        EXPECT_GE(read, 7 + 65535);
        EXPECT_LT(read, 7 + 65535 + 64 * 1024);  // the header, the body, and a little else
    }
    // The body's zeros are blank black cells.
    EXPECT_EQ(rowUtf8(run.terminal(), 1), "");
    ASSERT_TRUE(finish(run, 0));
    EXPECT_EQ(run.waitForExit(), 0) << run.dump();
}

TEST(HostileInput, APictureThatHoldsLessThanItsHeaderPromisesIsMissing) {
    ScratchDirectory folder;
    writePicture(folder.file("briq-req.dat"), 65535, 7 + 10);
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    EXPECT_EQ(run.waitForExit(), 1) << run.dump();
    EXPECT_EQ(rowUtf8(run.terminal(), 1), "could not locate 'BRiQ-REQ.DAT'");
    EXPECT_EQ(rowUtf8(run.terminal(), 2), "exiting");
    EXPECT_FALSE(folder.exists(kRequest));
}

struct BadSettings {
    const char* name;
    std::string content;   // empty: a sparse file of 10 MB
    std::string complaint;
};

void PrintTo(const BadSettings& bad, std::ostream* out) { *out << bad.name; }

class HostileSettings : public ::testing::TestWithParam<BadSettings> {};

TEST_P(HostileSettings, AreToldBeforeTheScreenIsTouched) {
    const BadSettings& bad = GetParam();
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    if (bad.content.empty()) {
        folder.write("briq-req.ini", "");
        fs::resize_file(folder.file("briq-req.ini"), 10 * 1024 * 1024);
    } else {
        folder.write("briq-req.ini", bad.content);
    }
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    const int status = run.waitForExit();
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1);
    EXPECT_EQ(run.received(), "");  // not one byte reached the terminal
    EXPECT_TRUE(run.terminalAfterRun().canonical);
    const std::string error = run.standardError();
    EXPECT_EQ(error.rfind("briq-req: ./briq-req.ini", 0), 0u) << error;
    EXPECT_NE(error.find(bad.complaint), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_FALSE(folder.exists(kRequest));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettings,
    ::testing::Values(BadSettings{"ten_megabytes", "", "too large"},
                      BadSettings{"nul_byte", std::string("boardName = Harbour\0BBS\n", 24), "NUL"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AbsurdSize {
    const char* name;
    int rows;
    int columns;
};

void PrintTo(const AbsurdSize& size, std::ostream* out) { *out << size.name; }

class AbsurdTerminalSize : public ::testing::TestWithParam<AbsurdSize> {};

// The emulator stays 80 x 25; only the size the program is told is absurd.
TEST_P(AbsurdTerminalSize, ShowsTheFormAndRunsToTheEnd) {
    const AbsurdSize& size = GetParam();
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun plain(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(plain.waitForCursor(5, 15)) << plain.dump();
    plain.settle(milliseconds(50));

    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path(),
                                 .reportedRows = size.rows,
                                 .reportedColumns = size.columns});
    ASSERT_TRUE(run.waitForCursor(5, 15)) << run.dump();
    run.settle(milliseconds(50));
    EXPECT_EQ(run.dump(), plain.dump());
    // Painting a huge terminal must not mean sending it a huge screenful.
    EXPECT_LT(run.received().size(), 4 * plain.received().size());
    ASSERT_TRUE(finish(run, 0));
    EXPECT_EQ(run.waitForExit(), 0) << run.dump();
    EXPECT_EQ(folder.read(kRequest).size(), 298u + 14u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AbsurdTerminalSize,
                         ::testing::Values(AbsurdSize{"none", 0, 0},
                                           AbsurdSize{"ten_thousand", 10000, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
