// The shortest ways through the built program: without a usable picture it says so in two
// lines over a blank page and asks nothing.

#include <gtest/gtest.h>

#include "expected_page.hpp"
#include "support/pty_run.hpp"

namespace briq::testing {
namespace {

struct PictureCase {
    const char* name;
    const char* pictureBytes;  // nullptr: no picture file at all
};

class MissingPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MissingPicture, TwoLinesInGreyAndNothingAsked) {
    ScratchDirectory folder;
    if (GetParam().pictureBytes != nullptr) folder.write("briq-req.dat", GetParam().pictureBytes);
    PtyRun run(BRIQ_REQ_BINARY, {.directory = folder.path()});
    usePcPalette(run.terminal(), VtermEncoding::utf8);
    EXPECT_NE(run.waitForExit(), -1);

    ExpectedPage page;
    page.write(1, 1, "could not locate 'BRiQ-REQ.DAT'", kGrey);
    page.write(2, 1, "exiting", kGrey);
    page.cursorAt(3, 1, CursorLook::terminalsOwn);
    EXPECT_TRUE(showsPage(run.terminal(), page, VtermEncoding::utf8));
    EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
    EXPECT_TRUE(run.terminalAfterRun().canonical);
}

INSTANTIATE_TEST_SUITE_P(Pictures, MissingPicture,
                         ::testing::Values(PictureCase{"no_file", nullptr},
                                           PictureCase{"shorter_than_its_header", "\xFD\x10\xB8"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
