// The only arguments the program answers itself, and the ones BBS software passes doors
// (drop-file paths, node numbers), which must still start the form.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "form_texts.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

struct AnsweredCase {
    const char* argument;
    const char* pattern;  // what the whole output must match
};

class AnsweredArgument : public ::testing::TestWithParam<AnsweredCase> {};

TEST_P(AnsweredArgument, PrintsAndExitsWithZeroTouchingNothing) {
    ScratchDirectory folder;
    PtyRun run(BRIQ_REQ_BINARY, {.arguments = {GetParam().argument}, .directory = folder.path()});
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_THAT(run.received(), ::testing::MatchesRegex(GetParam().pattern));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_TRUE(run.terminalAfterRun().canonical);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, AnsweredArgument,
    ::testing::Values(AnsweredCase{"--version", "briq-req [0-9]+\\.[0-9]+\\.[0-9]+\r\n"},
                      AnsweredCase{"--help", "usage: briq-req .*briq-req\\.ini.*BRIQREQ\\.REQ.*"
                                             "idleMinutes.*man briq-req\r\n"}),
    [](const auto& info) { return std::string(info.param.argument + 2); });

class IgnoredArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(IgnoredArguments, StartTheForm) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.arguments = GetParam(), .directory = folder.path()});
    EXPECT_TRUE(run.waitForCursor(question(1).row, question(1).column)) << run.dump();
    run.sendSignal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 128 + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Arguments, IgnoredArguments,
                         ::testing::Values(std::vector<std::string>{"/bbs/node3/DOOR.SYS", "3"},
                                           std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"DOOR.SYS", "--help"}));

}  // namespace
}  // namespace briq::testing
