// The only arguments the program answers itself, and the ones BBS software passes doors
// (drop-file paths, node numbers), which must still start the form.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

// The run starts in an empty folder without the picture, so these arguments must be answered
// before the form's files matter. The folder must still be empty afterwards.
TEST_P(AnsweredArgument, PrintsAndExitsWithZeroTouchingNothing) {
    ScratchDirectory folder;
    PtyRun run(BRIQ_REQ_BINARY, {.arguments = {GetParam().argument}, .directory = folder.path()});
    EXPECT_EQ(run.waitForExit(), 0);
    // MatchesRegex must match the whole output, so a stray line before or after fails the test.
    // The patterns end in CR LF because the terminal turns the program's LF into that. In POSIX
    // expressions a dot also matches line ends, which lets the --help pattern span many lines.
    EXPECT_THAT(run.received(), ::testing::MatchesRegex(GetParam().pattern));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_TRUE(run.terminalAfterRun().canonical);
}

// Test names may hold only letters, digits and underscores, so the generator skips the two dashes:
// "--version" becomes "version". An argument added here needs a two-character prefix.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AnsweredArgument,
    ::testing::Values(AnsweredCase{"--version", "briq-req [0-9]+\\.[0-9]+\\.[0-9]+\r\n"},
                      AnsweredCase{"--help", "usage: briq-req .*briq-req\\.ini.*BRIQREQ\\.REQ.*"
                                             "idleMinutes.*man briq-req\r\n"}),
    [](const auto& info) { return std::string(info.param.argument + 2); });

class IgnoredArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

// The cursor reaching question 1's answer place proves that the form was drawn. Nothing is typed,
// so SIGTERM ends the run, and the expected status is 128 + 15 = 143.
TEST_P(IgnoredArguments, StartTheForm) {
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyRun run(BRIQ_REQ_BINARY, {.arguments = GetParam(), .directory = folder.path()});
    EXPECT_TRUE(run.waitForCursor(question(1).row, question(1).column)) << run.dump();
    run.sendSignal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 128 + SIGTERM);
}

// The last case puts --help second, where it must not be answered. No DOOR.SYS is written to the
// folder, so the bare name alone must not stop the form either.
INSTANTIATE_TEST_SUITE_P(Arguments, IgnoredArguments,
                         ::testing::Values(std::vector<std::string>{"/bbs/node3/DOOR.SYS", "3"},
                                           std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"DOOR.SYS", "--help"}));

// Each ending of its own before the form is drawn, brought about for real: a script told by
// --help or the manual page which status means what must find the status it gets there.
struct StatusCase {
    const char* name;
    // Called once the folder holds the picture and before the program starts, so it can change the
    // files, the options or both. Being a plain function pointer, it takes only lambdas without
    // captures.
    void (*prepare)(ScratchDirectory& folder, PtyOptions& options);
    int status;
};

// googletest finds this by argument-dependent lookup and shows the case's name in messages instead
// of the struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// The names become test names, so each must be unique and made of letters, digits and underscores.
const StatusCase kStatusCases[] = {
    {"broken_settings",
     [](ScratchDirectory& folder, PtyOptions&) { folder.write("briq-req.ini", "no key here\n"); }, 2},
    {"broken_drop_file",
     [](ScratchDirectory& folder, PtyOptions& options) {
         folder.write("drop", "");
         options.arguments = {"--drop-file", folder.file("drop")};
     },
     2},
    {"connect_beyond_loopback",
     [](ScratchDirectory&, PtyOptions& options) { options.arguments = {"--connect", "192.0.2.1:23"}; },
     2},
    {"terminal_without_cursor_addressing",
     [](ScratchDirectory&, PtyOptions& options) { options.environment = {"TERM=dumb"}; }, 3},
    {"signals_not_taken",
     [](ScratchDirectory&, PtyOptions& options) { options.openFileLimit = 5; }, 4},
    {"caller_without_ansi",
     [](ScratchDirectory& folder, PtyOptions& options) {
         // DORINFO1.DEF: graphics 0 on line 10, 45 minutes left on line 12.
         folder.write("DORINFO1.DEF", "Board\r\nSys\r\nOp\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\n"
                                      "JOE\r\nBLOGGS\r\nTown\r\n0\r\n100\r\n45\r\n-1\r\n");
         // Given as a bare argument, without --drop-file. The 45 minutes left keep this case apart
         // from a caller with no time, which ends with status 2.
         options.arguments = {folder.file("DORINFO1.DEF")};
     },
     5},
};

// Uses a folder of its own, so the fault prepared for the case cannot affect the help. The check
// is EXPECT because ASSERT needs a function returning void.
std::string helpText() {
    ScratchDirectory folder;
    PtyRun run(BRIQ_REQ_BINARY, {.arguments = {"--help"}, .directory = folder.path()});
    EXPECT_EQ(run.waitForExit(), 0);
    return run.received();
}

// A page that cannot be opened gives an empty string, which the caller's search for the section
// heading then reports.
std::string manualPage() {
    std::ifstream in(std::string(BRIQ_SOURCE_DIR) + "/man/briq-req.1");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StatusBeforeTheForm : public ::testing::TestWithParam<StatusCase> {};

// Runs the prepared ending first, then looks for the status it really gave in both texts, so a
// changed status fails until the program, help and page agree.
TEST_P(StatusBeforeTheForm, IsTheOneHelpAndManualPageName) {
    const StatusCase& expected = GetParam();
    ScratchDirectory folder;
    std::filesystem::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    PtyOptions options{.directory = folder.path()};
    expected.prepare(folder, options);
    PtyRun run(BRIQ_REQ_BINARY, options);
    ASSERT_EQ(run.waitForExit(), expected.status) << run.standardError();
    const std::string status = std::to_string(expected.status);

    // The help is sent through the terminal, its lines ending in CR LF.
    std::string help = helpText();
    const std::size_t exitStatus = help.find("Exit status:");
    ASSERT_NE(exitStatus, std::string::npos);
    // Keeps the text up to the next blank line. Without one, the length is still large enough for
    // substr to take the rest.
    help = help.substr(exitStatus, help.find("\r\n\r\n", exitStatus) - exitStatus);
    // For status 2 this accepts "; 2 for " or ": 2 when ". The punctuation and space in front keep
    // 2 from matching inside 12 or elsewhere in a sentence.
    EXPECT_THAT(help, ::testing::ContainsRegex("[;:] " + status + " (for|when) ")) << help;

    const std::string manual = manualPage();
    const std::size_t section = manual.find(".Sh EXIT STATUS");
    ASSERT_NE(section, std::string::npos);
    // The search starts one past the heading so that it finds the next section, not this one
    // again.
    const std::string exitSection = manual.substr(section, manual.find(".Sh ", section + 1) - section);
    EXPECT_NE(exitSection.find("\n.It " + status + "\n"), std::string::npos) << exitSection;
}

INSTANTIATE_TEST_SUITE_P(Endings, StatusBeforeTheForm, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briq::testing
