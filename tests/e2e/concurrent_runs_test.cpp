// Many runs of the built program at once, as a multi-node board starts them, and the archive
// that keeps every caller's request: a request file is always exactly one run's request, a
// run that finds it held says so, and every complete request has one whole copy.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drill_steps.hpp"
#include "form_texts.hpp"
#include "support/piped_run.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const std::string kRequest = "BRIQREQ.REQ";
const std::string kHeldLine = "briq-req: Permission denied; no request was written\n";

// Run `n`'s own answers: its number in the artist's name and long comments, so that its
// request takes three blocks and reaches the disk in pieces.
Answers answersOfRun(int n) {
    Answers answers = sampleAnswers();
    answers[0] = "Run " + std::to_string(n);
    for (std::size_t i = 9; i < 14; ++i)
        answers[i] = std::string(200, static_cast<char>('a' + n % 26));
    return answers;
}

// The answers as a script types them, each ended with CR; without the last CR, so that the
// runs can be let go together.
std::string typedUpToTheLastEnter(const Answers& answers) {
    std::string typed;
    for (const std::string& answer : answers) typed += answer + "\r";
    typed.pop_back();
    return typed;
}

// Copies the picture, and writes briq-req.ini when there are settings.
void makeNodeFolder(const std::string& path, const std::string& settings = {}) {
    fs::create_directories(path);
    fs::copy_file(BRIQ_SHIPPED_PICTURE, path + "/briq-req.dat");
    if (!settings.empty()) {
        std::ofstream(path + "/briq-req.ini", std::ios::binary) << settings;
    }
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Starts one run per folder, types each its answers and lets them all reach the request
// file at once.
std::vector<std::unique_ptr<PipedRun>> startTogether(const std::vector<std::string>& folders) {
    std::vector<std::unique_ptr<PipedRun>> runs;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        runs.push_back(std::make_unique<PipedRun>(BRIQ_REQ_BINARY, folders[i]));
        runs.back()->send(typedUpToTheLastEnter(answersOfRun(static_cast<int>(i))));
    }
    for (auto& run : runs) run->send("\r");
    return runs;
}

// Ten runs in one folder reach the request file together. One holds it until it ends; every
// other finds it held and ends at once.
TEST(ConcurrentRuns, TheRequestFileIsOneRunsRequestAndTheOthersFindItHeld) {
    ScratchDirectory folder;
    makeNodeFolder(folder.path());
    const std::vector<std::string> folders(10, folder.path());
    std::vector<std::unique_ptr<PipedRun>> runs = startTogether(folders);

    // The one that holds the file waits at the closing screen for its key; the rest end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto stillRunning = [&] {
        return std::count_if(runs.begin(), runs.end(), [](auto& run) { return !run->exited(); });
    };
    while (stillRunning() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(5));
    ASSERT_EQ(stillRunning(), 1);
    const auto holder = std::find_if(runs.begin(), runs.end(), [](auto& run) { return !run->exited(); });
    const int winner = static_cast<int>(holder - runs.begin());

    for (int i = 0; i < 10; ++i) {
        if (i == winner) continue;
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(runs[static_cast<std::size_t>(i)]->waitForExit(), 1);
        EXPECT_EQ(runs[static_cast<std::size_t>(i)]->standardError(), kHeldLine);
    }
    (*holder)->send("q");
    EXPECT_EQ((*holder)->waitForExit(), 0);
    EXPECT_EQ((*holder)->standardError(), "");
    EXPECT_EQ(folder.read(kRequest), requestBytes(answersOfRun(winner)));
}

const std::string kSuffix = "; the request is only in BRIQREQ.REQ\n";

TEST(RequestArchive, SequentialRunsLeaveOneWholeCopyEachInTheirOrder) {
    ScratchDirectory folder;
    makeNodeFolder(folder.path(), "boardName = Harbour\narchiveFolder = requests\n");
    for (int n = 0; n < 3; ++n) {
        PipedRun run(BRIQ_REQ_BINARY, folder.path());
        run.send(typedUpToTheLastEnter(answersOfRun(n)) + "\rq");
        ASSERT_EQ(run.waitForExit(), 0) << run.standardError();
        EXPECT_EQ(run.standardError(), "");
    }
    const std::vector<fs::path> files = entriesByName(folder.file("requests"));
    ASSERT_EQ(files.size(), 3u);  // nothing else: no temporary file is left
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(files[static_cast<std::size_t>(n)].extension(), ".REQ");
        EXPECT_EQ(contentOf(files[static_cast<std::size_t>(n)]), requestBytes(answersOfRun(n)));
    }
    EXPECT_EQ(folder.read(kRequest), requestBytes(answersOfRun(2)));  // only the last one
}

TEST(RequestArchive, NodesSharingOneArchiveEachLeaveTheirCopy) {
    ScratchDirectory board;
    const std::string archive = board.file("all requests");  // made by whichever run is first
    std::vector<std::string> nodes;
    for (int n = 0; n < 6; ++n) {
        nodes.push_back(board.file("node" + std::to_string(n)));
        makeNodeFolder(nodes.back(), "archiveFolder = " + archive + "\n");
    }
    std::vector<std::unique_ptr<PipedRun>> runs = startTogether(nodes);
    for (auto& run : runs) run->send("q");
    std::set<std::string> expected;
    for (std::size_t n = 0; n < runs.size(); ++n) {
        EXPECT_EQ(runs[n]->waitForExit(), 0) << runs[n]->standardError();
        expected.insert(requestBytes(answersOfRun(static_cast<int>(n))));
        EXPECT_EQ(contentOf(nodes[n] + "/" + kRequest), requestBytes(answersOfRun(static_cast<int>(n))));
    }
    std::set<std::string> stored;
    const std::vector<fs::path> files = entriesByName(archive);
    for (const fs::path& file : files) stored.insert(contentOf(file));
    EXPECT_EQ(files.size(), runs.size());
    EXPECT_EQ(stored, expected);
}

// Makes `path` refuse new files even to root; false when that cannot be done here.
bool refuseNewFiles(const std::string& path) {
    if (::geteuid() != 0) return ::chmod(path.c_str(), 0555) == 0;
    return std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) == 0;
}

void acceptNewFiles(const std::string& path) {
    if (::geteuid() == 0) std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
    ::chmod(path.c_str(), 0755);
}

// The request stands when its copy cannot be made; one line says where and why, and the
// run fails so that the board notices.
TEST(RequestArchive, AFolderThatTakesNoCopyLeavesTheRequestAndFailsTheRun) {
    struct Case {
        const char* name;
        std::string archive;  // in the node folder
        std::string fault;    // between the folder's name and the suffix
        bool refuses = false;
    };
    const Case cases[] = {
        {"its parent is missing", "missing/requests", ": cannot create it (No such file or directory)"},
        {"a file in its place", "briq-req.dat", ": cannot open it (Not a directory)"},
        {"it refuses new files", "requests",
         std::string(": cannot store the request there (") +
             (::geteuid() == 0 ? "Operation not permitted" : "Permission denied") + ")",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        makeNodeFolder(folder.path(), "archiveFolder = " + c.archive + "\n");
        if (c.refuses) {
            fs::create_directory(folder.file(c.archive));
            if (!refuseNewFiles(folder.file(c.archive))) {
                std::cout << "skipped: cannot make a folder refuse new files here\n";
                continue;
            }
        }
        PipedRun run(BRIQ_REQ_BINARY, folder.path());
        run.send(typedUpToTheLastEnter(answersOfRun(1)) + "\rq");
        EXPECT_EQ(run.waitForExit(), 1);
        EXPECT_EQ(run.standardError(), "briq-req: archive folder " + c.archive + c.fault + kSuffix);
        EXPECT_EQ(folder.read(kRequest), requestBytes(answersOfRun(1)));
        if (c.refuses) {
            EXPECT_TRUE(entriesByName(folder.file(c.archive)).empty());
            acceptNewFiles(folder.file(c.archive));
        }
    }
}

// On a terminal the line comes once the terminal is the shell's again, in cooked mode.
TEST(RequestArchive, TheFaultIsToldAfterTheTerminalIsHandedBack) {
    ScratchDirectory folder;
    makeNodeFolder(folder.path(), "archiveFolder = missing/requests\n");
    PtyRun program(BRIQ_REQ_BINARY, {.directory = folder.path(), .standardErrorToTerminal = true});
    ASSERT_TRUE(answerQuestions(program, sampleAnswerLines()));
    ASSERT_TRUE(program.waitForText("logon as:")) << program.dump();
    program.settle(milliseconds(50));
    program.type(" ");
    EXPECT_EQ(program.waitForExit(), 1) << program.dump();
    const std::string line = "briq-req: archive folder missing/requests: cannot create it";
    const std::string& sent = program.received();
    const std::size_t at = sent.find(line);
    ASSERT_NE(at, std::string::npos) << program.dump();
    EXPECT_LT(sent.rfind("\x1b[?7h"), at);  // autowrap back on first
    EXPECT_TRUE(sent.ends_with(kSuffix.substr(0, kSuffix.size() - 1) + "\r\n"));
    EXPECT_EQ(folder.read(kRequest).size(), kSampleRequestBytes);
}

}  // namespace
}  // namespace briq::testing
