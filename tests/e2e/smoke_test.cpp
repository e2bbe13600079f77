// The built program on a pseudo-terminal: the shortest way through, to prove the harness.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

TEST(SmokeTest, MissingPictureIsReportedAndTheTerminalHandedBack) {
    ScratchDirectory folder;
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    EXPECT_NE(run.waitForExit(), 0);
    EXPECT_TRUE(run.terminalAfterRun().canonical);
    EXPECT_TRUE(run.terminalAfterRun().echo);
    EXPECT_TRUE(run.terminal().autowrap());
    EXPECT_TRUE(run.terminal().cursorVisible());
    std::printf("%s\n---\n%s\n", run.dump().c_str(), run.standardError().c_str());
}

TEST(SmokeTest, WorkedExampleRunsToTheEnd) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(run.waitForText("Choose the artist")) << run.dump();
    for (const char* answer : {"Mira", "555 0123", "The Lighthouse", "Group A", "", "", "",
                               "Keeper", "Old Salt", "Blue and gold please", "", "", "", ""}) {
        run.type(answer);
        run.type("\r");
        run.settle(std::chrono::milliseconds(30));
    }
    ASSERT_TRUE(run.waitForText("BRiQAPP")) << run.dump();
    run.settle();
    std::printf("%s\n", run.dump().c_str());
    run.type(" ");
    EXPECT_EQ(run.waitForExit(), 0) << run.dump();
    EXPECT_EQ(folder.read("BRIQREQ.REQ").size(), 365u);
}

}  // namespace
}  // namespace briq::testing
