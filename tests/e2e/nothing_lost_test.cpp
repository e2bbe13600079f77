// Faults that once passed unseen, made for real around the built program as root on a
// multi-user machine: links planted by another user, a file nobody may write, a fatal signal
// over a request that had reached the disk in part, a standard output that takes nothing,
// signals that cannot be taken over, two archive copies that meet on one name. Each ends with
// nothing lost or half-written and one line on standard error that says how.

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drill_steps.hpp"
#include "form_texts.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kRequest = "BRIQREQ.REQ";
const std::string kOldRequest = "an older request\r\n";
const std::string kRootsFile = "root's own file, mode 0600\n";
const std::vector<std::string> kSampleAnswers = sampleAnswerLines();

// Three answers 255 characters long: 1063 bytes, of which two whole blocks reach the disk
// before the closing screen.
std::vector<std::string> longAnswers() {
    std::vector<std::string> answers = kSampleAnswers;
    for (std::size_t i = 0; i < 3; ++i) answers[i] = std::string(255, static_cast<char>('a' + i));
    return answers;
}

Answers asAnswers(const std::vector<std::string>& lines) {
    Answers answers;
    std::copy(lines.begin(), lines.end(), answers.begin());
    return answers;
}

// Root's file in a folder of root's own, which the form must never write or show.
std::string rootsFileElsewhere(ScratchDirectory& folder, const std::string& content) {
    fs::create_directory(folder.file("elsewhere"));
    const std::string path = folder.file("elsewhere/file");
    folder.write("elsewhere/file", content);
    ::chmod(path.c_str(), 0600);
    return path;
}

// A symbolic link at `name` to `target`, belonging to `nobody` when `planted`, else to root
// as the operator's own; empty, or why it cannot be made here.
std::string linkAt(ScratchDirectory& folder, const std::string& name, const std::string& target,
                   bool planted) {
    fs::remove(folder.file(name));
    if (::symlink(target.c_str(), folder.file(name).c_str()) != 0) return "cannot make a link";
    if (!planted) return {};
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) return "no user nobody";
    if (::lchown(folder.file(name).c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        return "cannot give the link away";
    ::chmod(folder.path().c_str(), 0777);  // a node folder another user can write
    return {};
}

std::string answersTyped(const std::vector<std::string>& answers, const std::string& key) {
    std::string typed;
    for (const std::string& answer : answers) typed += answer + "\r";
    return typed + key;
}

void answerAll(PtyRun& run) { ASSERT_TRUE(answerQuestions(run, kSampleAnswers)); }

void reachClosingWait(PtyRun& run, const std::vector<std::string>& answers) {
    ASSERT_TRUE(answerQuestions(run, answers));
    ASSERT_TRUE(run.waitForText("logon as:")) << run.dump();
    run.settle(50ms);
}

void completeRun(PtyRun& run, const std::vector<std::string>& answers) {
    reachClosingWait(run, answers);
    if (::testing::Test::HasFatalFailure()) return;
    run.type(" ");
    ASSERT_TRUE(run.waitForText("Coded by: sKELDRA.BRiQ")) << run.dump();
}

std::vector<std::string> answersOfRun(int n) {
    std::vector<std::string> answers = kSampleAnswers;
    answers[0] = "Run " + std::to_string(n);
    return answers;
}

// Both runs of the archive case: process 1 at one moment, each in a node folder of its own,
// one archive folder.
PtyOptions sameMomentIn(const std::string& directory) {
    return {.directory = directory,
            .environment = {std::string("LD_PRELOAD=") + BRIQ_SAME_MOMENT_SHIM,
                            "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"}};
}

struct LossCase {
    const char* name;
    // Sets the folder up and the run's options; empty, or why the fault cannot be made here.
    std::function<std::string(ScratchDirectory&, PtyOptions&)> prepare;
    std::function<void(PtyRun&, ScratchDirectory&)> drive;  // to the end of the run
    int exitStatus;
    std::string errorLine;
    std::function<void(const ScratchDirectory&)> checkAfter;
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

const std::string kAccessRefused = "briq-req: Path/File access error; no request was written\n";

const LossCase kCases[] = {
    {"request_link_planted_by_another_user",
     [](ScratchDirectory& folder, PtyOptions&) {
         return linkAt(folder, kRequest, rootsFileElsewhere(folder, kRootsFile), true);
     },
     [](PtyRun& run, ScratchDirectory&) { answerAll(run); }, 1, kAccessRefused,
     [](const ScratchDirectory& folder) {
         EXPECT_EQ(folder.read("elsewhere/file"), kRootsFile);
         EXPECT_TRUE(fs::is_symlink(folder.file(kRequest)));
     }},
    {"picture_link_planted_by_another_user",
     [](ScratchDirectory& folder, PtyOptions&) {
         const std::string picture = rootsFileElsewhere(folder, folder.read("briq-req.dat"));
         return linkAt(folder, "briq-req.dat", picture, true);
     },
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_TRUE(run.waitForText("could not locate 'BRiQ-REQ.DAT'")) << run.dump();
     },
     1, "", [](const ScratchDirectory& folder) { EXPECT_FALSE(folder.exists(kRequest)); }},
    {"links_of_the_operator_are_followed",
     [](ScratchDirectory& folder, PtyOptions&) {
         fs::create_directory(folder.file("shared"));
         fs::rename(folder.file("briq-req.dat"), folder.file("shared/picture"));
         folder.write("shared/request", kOldRequest);
         std::string fault = linkAt(folder, "briq-req.dat", "shared/picture", false);
         if (fault.empty()) fault = linkAt(folder, kRequest, folder.file("shared/request"), false);
         return fault;
     },
     [](PtyRun& run, ScratchDirectory&) { completeRun(run, kSampleAnswers); }, 0, "",
     [](const ScratchDirectory& folder) {
         EXPECT_EQ(folder.read("shared/request"), requestBytes(sampleAnswers()));
     }},
    {"read_only_old_request_as_root",
     [](ScratchDirectory& folder, PtyOptions&) -> std::string {
         folder.write(kRequest, kOldRequest);
         ::chmod(folder.file(kRequest).c_str(), 0444);
         return {};
     },
     [](PtyRun& run, ScratchDirectory&) { answerAll(run); }, 1, kAccessRefused,
     [](const ScratchDirectory& folder) { EXPECT_EQ(folder.read(kRequest), kOldRequest); }},
    {"fatal_signal_over_a_longer_old_file",  // two blocks of the new request were on it
     [](ScratchDirectory& folder, PtyOptions&) -> std::string {
         folder.write(kRequest, std::string(5000, 'o'));
         return {};
     },
     [](PtyRun& run, ScratchDirectory&) {
         reachClosingWait(run, longAnswers());
         run.sendSignal(SIGQUIT);
     },
     128 + SIGQUIT, "briq-req: ended by SIGQUIT; no request was written, BRIQREQ.REQ is empty\n",
     [](const ScratchDirectory& folder) {
         EXPECT_TRUE(folder.exists(kRequest));
         EXPECT_EQ(folder.read(kRequest), "");
     }},
    {"fatal_signal_before_any_block_reached_the_disk",
     [](ScratchDirectory& folder, PtyOptions&) -> std::string {
         folder.write(kRequest, kOldRequest);
         return {};
     },
     [](PtyRun& run, ScratchDirectory&) {
         reachClosingWait(run, kSampleAnswers);
         run.sendSignal(SIGUSR1);
     },
     128 + SIGUSR1,
     "briq-req: ended by SIGUSR1; no request was written, BRIQREQ.REQ is as it was\n",
     [](const ScratchDirectory& folder) { EXPECT_EQ(folder.read(kRequest), kOldRequest); }},
    {"standard_output_takes_nothing",  // the transcript and the upload instructions lost
     [](ScratchDirectory& folder, PtyOptions& options) -> std::string {
         folder.write("answers", answersTyped(kSampleAnswers, "q"));
         options.standardInputFile = folder.file("answers");
         options.standardOutputFile = "/dev/full";
         return {};
     },
     [](PtyRun&, ScratchDirectory&) {}, 1,
     "briq-req: writing standard output failed (No space left on device)\n",
     [](const ScratchDirectory& folder) {
         EXPECT_EQ(folder.read(kRequest), requestBytes(sampleAnswers()));  // complete, kept
     }},
    {"wake_up_pipe_cannot_be_made",  // SIGTERM and SIGHUP would be lost
     [](ScratchDirectory&, PtyOptions& options) -> std::string {
         // The standard streams and the run's own description of the terminal: no room
         // for the pipe's two ends.
         options.openFileLimit = 5;
         return {};
     },
     [](PtyRun& run, ScratchDirectory&) {
         ASSERT_EQ(run.waitForExit(), 4);
         EXPECT_EQ(run.received(), "") << "drawn before the start was refused";
     },
     4, "briq-req: cannot set up the signals' wake-up pipe (Too many open files)\n",
     [](const ScratchDirectory& folder) { EXPECT_FALSE(folder.exists(kRequest)); }},
    {"two_archive_copies_given_one_name",
     [](ScratchDirectory& folder, PtyOptions& options) -> std::string {
         for (const char* node : {"node1", "node2"}) {
             fs::create_directory(folder.file(node));
             fs::copy_file(folder.file("briq-req.dat"), folder.file(node) + "/briq-req.dat");
             folder.write(std::string(node) + "/briq-req.ini",
                          "archiveFolder = " + folder.file("requests") + "\n");
         }
         options = sameMomentIn(folder.file("node1"));
         return {};
     },
     [](PtyRun& run, ScratchDirectory& folder) {
         completeRun(run, answersOfRun(1));
         ASSERT_EQ(run.waitForExit(), 0) << run.dump();
         PtyRun second(BRIQ_REQ_BINARY, sameMomentIn(folder.file("node2")));
         completeRun(second, answersOfRun(2));
         ASSERT_EQ(second.waitForExit(), 0) << second.dump();
         EXPECT_EQ(second.standardError(), "");
     },
     0, "",
     [](const ScratchDirectory& folder) {
         // By name: "-1-2.REQ" sorts before "-1.REQ".
         std::vector<std::string> copies;
         for (const fs::path& copy : entriesByName(folder.file("requests")))
             copies.push_back(copy.filename());
         ASSERT_EQ(copies.size(), 2u);
         const std::string first = copies[1];
         if (first.rfind("20261223-232501-123456-", 0) != 0 || !first.ends_with("-1.REQ"))
             GTEST_SKIP() << "the program's clock could not be held: " << first;
         EXPECT_EQ(copies[0], first.substr(0, first.size() - 4) + "-2.REQ");
         EXPECT_EQ(folder.read("requests/" + first), requestBytes(asAnswers(answersOfRun(1))));
         EXPECT_EQ(folder.read("requests/" + copies[0]), requestBytes(asAnswers(answersOfRun(2))));
     }},
};

class NothingLost : public ::testing::TestWithParam<LossCase> {};

TEST_P(NothingLost, EndsWithNothingHalfWrittenAndSaysHow) {
    const LossCase& c = GetParam();
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyOptions options{.directory = folder.path()};
    if (const std::string fault = c.prepare(folder, options); !fault.empty()) GTEST_SKIP() << fault;
    PtyRun run(BRIQ_REQ_BINARY, options);
    c.drive(run, folder);
    if (HasFatalFailure()) return;
    EXPECT_EQ(run.waitForExit(), c.exitStatus) << run.dump();
    EXPECT_EQ(run.standardError(), c.errorLine);
    EXPECT_TRUE(terminalGivenBack(run));
    c.checkAfter(folder);
}

INSTANTIATE_TEST_SUITE_P(Faults, NothingLost, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
