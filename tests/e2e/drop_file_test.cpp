// The built program as a door with each kind of drop file: the facts it reads (seen in the
// archive's caller file), a caller without ANSI graphics, and files it must refuse before
// the screen is touched.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drill_steps.hpp"
#include "form_texts.hpp"
#include "login_servers.hpp"
#include "support/piped_run.hpp"
#include "support/pty_run.hpp"
#include "support/scratch_directory.hpp"

namespace briq::testing {
namespace {

namespace fs = std::filesystem;

using Lines = std::map<int, std::string>;  // line number (from 1) to its text

// A drop file of `count` lines, `set` over a filler that real files would carry.
std::string dropFile(int count, const Lines& set, const std::string& lineEnd = "\r\n") {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        const auto found = set.find(n);
        text += (found != set.end() ? found->second : "0") + lineEnd;
    }
    return text;
}

// DOOR.SYS as BBS software writes it, with the odd values real files have (a baud rate
// beyond 38400, placeholder phones): node 3, 125 seconds or 2 minutes left, graphics.
Lines doorSysLines() {
    return {{1, "COM0:"},   {2, "57600"},     {3, "8"},   {4, "3"},        {5, "57600"},
            {10, "Ann Example"}, {11, "Harbour"}, {12, "000-000-0000"}, {13, "000 0000"},
            {18, "125"},    {19, "2"},        {20, "GR"}, {21, "24"}};
}

// DOOR32.SYS: telnet comm type with no socket handed over, Mystic-like software.
Lines door32Lines() {
    return {{1, "0"},       {2, "0"},          {3, "38400"}, {4, "Lantern BBS 1.12"},
            {5, "7"},       {6, "Ann Example"}, {7, "annex"}, {8, "255"},
            {9, "30"},      {10, "1"},         {11, "5"}};
}

// DORINFO1.DEF: board, sysop, the caller's first and last name, graphics, minutes.
Lines dorinfoLines() {
    return {{1, "The Art Loft"}, {2, "SYSOP"}, {3, "NAME"}, {4, "COM1"}, {5, "19200 BAUD,N,8,1"},
            {6, "0"}, {7, "ANN"}, {8, "EXAMPLE"}, {9, "Harbour"}, {10, "1"}, {11, "100"},
            {12, "45"}, {13, "-1"}};
}

Lines with(Lines lines, const Lines& changes) {
    for (const auto& [n, text] : changes) lines[n] = text;
    return lines;
}

// Files in the archive, sorted by name.
std::vector<std::string> archived(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string typedSample() {
    std::string typed;
    for (const std::string& answer : sampleAnswers()) typed += answer + "\r";
    return typed + "q";
}

void makeFolder(const ScratchDirectory& folder) {
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    folder.write("briq-req.ini", "archiveFolder = requests\n");
}

// The exit status of a run that told a caller without ANSI graphics so.
constexpr int kNoAnsi = 5;

const std::string kAsciiLines =
    "\r\nSorry: this request form needs a terminal with ANSI graphics.\r\n"
    "Please switch your terminal program to ANSI and call again.\r\n\r\n";

struct DropCase {
    const char* name;
    std::string fileName;  // written in the run's folder
    std::string content;
    std::vector<std::string> arguments;  // "@" stands for the file's path
    int status;
    std::string callerFile;  // for a complete run: the caller file's text
    std::string error;       // else: standard error (and standard output is kAsciiLines
                             // for kNoAnsi)
};

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

const DropCase kCases[] = {
    // Fields read, each format.
    {"door_sys_seconds", "DOOR.SYS", dropFile(31, doorSysLines()), {"-N", "3", "@"}, 0,
     "format = DOOR.SYS\nnode = 3\ncallerName = Ann Example\nsecondsLeft = 125\n"},
    {"door_sys_52_lines_lf_minutes_alias", "door.sys",
     dropFile(52, with(doorSysLines(), {{18, ""}, {36, "Annex"}}), "\n"), {"@"}, 0,
     "format = DOOR.SYS\nnode = 3\ncallerName = Ann Example\ncallerHandle = Annex\n"
     "secondsLeft = 120\n"},
    {"door32_sys", "DOOR32.SYS", dropFile(11, door32Lines()), {"@"}, 0,
     "format = DOOR32.SYS\nnode = 5\ncallerName = Ann Example\ncallerHandle = annex\n"
     "bbsSoftware = Lantern BBS 1.12\nsecondsLeft = 1800\n"},
    {"door32_telnet_without_a_socket", "DOOR32.SYS",
     dropFile(11, with(door32Lines(), {{1, "2"}, {2, "-1"}})), {"@"}, 0,
     "format = DOOR32.SYS\nnode = 5\ncallerName = Ann Example\ncallerHandle = annex\n"
     "bbsSoftware = Lantern BBS 1.12\nsecondsLeft = 1800\n"},
    {"dorinfo_node_from_name_cp437_name", "DORINFO2.DEF",
     dropFile(13, with(dorinfoLines(), {{7, "J\x94RG"}})), {"@"}, 0,
     "format = DORINFO1.DEF\nnode = 2\ncallerName = J\xc3\xb6RG EXAMPLE\nsecondsLeft = 2700\n"},
    {"drop_file_option_any_name", "node5.drop", dropFile(11, door32Lines()),
     {"--drop-file", "@"}, 0,
     "format = DOOR32.SYS\nnode = 5\ncallerName = Ann Example\ncallerHandle = annex\n"
     "bbsSoftware = Lantern BBS 1.12\nsecondsLeft = 1800\n"},
    // A name that says no format leaves it to the first line: DOOR.SYS's port, not a board
    // whose name merely starts with the same letters.
    {"drop_file_option_door_sys_by_its_port", "node3.drop",
     dropFile(31, with(doorSysLines(), {{1, "com1"}})), {"--drop-file", "@"}, 0,
     "format = DOOR.SYS\nnode = 3\ncallerName = Ann Example\nsecondsLeft = 125\n"},
    {"drop_file_option_dorinfo_board_named_com", "node1.drop",
     dropFile(13, with(dorinfoLines(), {{1, "Computer Zone BBS"}})), {"--drop-file", "@"}, 0,
     "format = DORINFO1.DEF\nnode = 1\ncallerName = ANN EXAMPLE\nsecondsLeft = 2700\n"},
    // Callers without ANSI graphics.
    {"door_sys_no_graphics", "DOOR.SYS", dropFile(31, with(doorSysLines(), {{20, "NG"}})),
     {"@"}, kNoAnsi, {}, {}},
    {"door_sys_7_bit", "DOOR.SYS", dropFile(31, with(doorSysLines(), {{20, "7E"}})), {"@"}, kNoAnsi,
     {}, {}},
    {"dorinfo_ascii", "DORINFO1.DEF", dropFile(13, with(dorinfoLines(), {{10, "0"}})), {"@"},
     kNoAnsi, {}, {}},
    {"door32_ascii", "DOOR32.SYS", dropFile(11, with(door32Lines(), {{10, "0"}})), {"@"}, kNoAnsi,
     {}, {}},
    // Files refused, with the file, the line and the fault.
    {"door_sys_too_short", "DOOR.SYS", dropFile(15, doorSysLines()), {"@"}, 2, {},
     "@ line 18: missing: the file has 15 lines, too few for DOOR.SYS"},
    {"door_sys_node_not_a_number", "DOOR.SYS", dropFile(31, with(doorSysLines(), {{4, "three"}})),
     {"@"}, 2, {}, "@ line 4: 'three' is not a number (the node)"},
    {"door_sys_unknown_graphics", "DOOR.SYS", dropFile(31, with(doorSysLines(), {{20, "RIP"}})),
     {"@"}, 2, {}, "@ line 20: 'RIP' is not a graphics mode (GR, NG or 7E)"},
    {"door_sys_no_seconds_left", "DOOR.SYS", dropFile(31, with(doorSysLines(), {{18, "0"}})),
     {"@"}, 2, {}, "@ line 18: the caller has no time left (0 seconds)"},
    {"dorinfo_minutes_negative", "DORINFO1.DEF", dropFile(13, with(dorinfoLines(), {{12, "-3"}})),
     {"@"}, 2, {}, "@ line 12: the caller has no time left (-180 seconds)"},
    {"door32_comm_type", "DOOR32.SYS", dropFile(11, with(door32Lines(), {{1, "5"}})), {"@"}, 2,
     {}, "@ line 1: 5 is not a comm type (0, 1 or 2)"},
    {"door32_minutes_empty", "DOOR32.SYS", dropFile(11, with(door32Lines(), {{9, ""}})), {"@"},
     2, {}, "@ line 9: empty where a number belongs (minutes left)"},
    {"missing_file", "", "", {"--drop-file", "@"}, 2, {},
     "@: cannot be read (No such file or directory)"},
};

// The value of `key` in a caller file's text.
std::string valueOf(const std::string& callerFile, const std::string& key) {
    const std::size_t start = callerFile.find(key + " = ") + key.size() + 3;
    return callerFile.substr(start, callerFile.find('\n', start) - start);
}

std::string replaced(std::string text, const std::string& path) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, path);
    return text;
}

class DropFiles : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropFiles, AreReadAsTheDoorsFile) {
    const DropCase& c = GetParam();
    ScratchDirectory folder;
    makeFolder(folder);
    const std::string path = folder.file(c.fileName.empty() ? "none" : c.fileName);
    if (!c.fileName.empty()) folder.write(c.fileName, c.content);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(replaced(argument, path));

    PipedRun run(BRIQ_REQ_BINARY, folder.path(), {.arguments = arguments, .output = PipedRun::Output::piped});
    run.send(typedSample());
    run.endInput();
    ASSERT_EQ(run.waitForExit(), c.status) << run.standardError();

    const std::vector<std::string> files = archived(folder.file("requests"));
    if (c.status != 0) {
        EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
        EXPECT_TRUE(files.empty());
        if (c.status == kNoAnsi) {
            EXPECT_EQ(run.standardOutput(), kAsciiLines);
            EXPECT_EQ(run.standardError(), "");
        } else {
            EXPECT_EQ(run.standardOutput(), "");
            EXPECT_EQ(run.standardError(), "briq-req: " + replaced(c.error, path) + "\n");
        }
        return;
    }
    EXPECT_EQ(folder.read("BRIQREQ.REQ"), requestBytes(sampleAnswers()));
    ASSERT_EQ(files.size(), 2u);
    const std::string request = files[1];
    ASSERT_TRUE(request.ends_with(".REQ")) << request;
    EXPECT_EQ(files[0], request.substr(0, request.size() - 4) + ".CALLER");
    const std::string tail = "-node" + valueOf(c.callerFile, "node") + "-" +
                             std::to_string(run.pid()) + ".REQ";
    EXPECT_TRUE(request.ends_with(tail)) << request;
    EXPECT_EQ(contentOf(folder.file("requests/" + files[0])), c.callerFile);
    EXPECT_EQ(contentOf(folder.file("requests/" + request)), requestBytes(sampleAnswers()));
}

INSTANTIATE_TEST_SUITE_P(Formats, DropFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A door's caller on a pseudo-terminal, as BBS software runs it: the plain lines arrive as
// they are, with no escape sequence and no output processing, and the terminal is left as
// it was.
TEST(AsciiCaller, GetsPlainLinesOnTheTerminal) {
    ScratchDirectory folder;
    makeFolder(folder);
    folder.write("DOOR.SYS", dropFile(31, with(doorSysLines(), {{20, "NG"}})));
    PtyRun run(BRIQ_REQ_BINARY, {.arguments = {"DOOR.SYS"}, .directory = folder.path()});
    EXPECT_EQ(run.waitForExit(), kNoAnsi);
    run.settle();
    EXPECT_EQ(run.received(), kAsciiLines);
    const TerminalAfterRun after = run.terminalAfterRun();
    EXPECT_TRUE(after.canonical && after.echo && after.outputCrlf);
    EXPECT_FALSE(folder.exists("BRIQREQ.REQ"));
}

// The README's door line: the wrapper passes the drop file after -- and, since a door's BBS
// software may hand it a socket, starts it without a terminal on standard input too.
TEST(DoorRecipe, TheWrapperPassesTheDropFileOn) {
    ScratchDirectory folder;
    makeFolder(folder);
    folder.write("DOOR.SYS", dropFile(31, with(doorSysLines(), {{20, "NG"}})));
    PtyRun run(wrapper(), {.arguments = {folder.path(), "LC_ALL=C", "--", folder.file("DOOR.SYS")},
                           .standardInputPipe = true});
    EXPECT_EQ(run.waitForExit(), kNoAnsi) << run.standardError();
    run.settle();
    EXPECT_EQ(run.received(), kAsciiLines);
}

// Nodes of one board share the archive: each copy's name carries its node, and its caller
// file beside it says whose it is.
TEST(ConcurrentNodes, EachCopyCarriesItsNodeAndItsCallerFile) {
    ScratchDirectory board;
    constexpr int kNodes = 6;
    std::vector<std::unique_ptr<ScratchDirectory>> folders;
    std::vector<std::unique_ptr<PipedRun>> runs;
    for (int node = 1; node <= kNodes; ++node) {
        folders.push_back(std::make_unique<ScratchDirectory>());
        const ScratchDirectory& folder = *folders.back();
        fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
        folder.write("briq-req.ini", "archiveFolder = " + board.file("requests") + "\n");
        folder.write("DOOR.SYS",
                     dropFile(31, with(doorSysLines(), {{4, std::to_string(node)},
                                                        {10, "Caller " + std::to_string(node)}})));
        runs.push_back(std::make_unique<PipedRun>(BRIQ_REQ_BINARY, folder.path(),
                                                  PipedRun::Options{.arguments = {"DOOR.SYS"}}));
        runs.back()->send(typedSample().substr(0, typedSample().size() - 2));
    }
    for (auto& run : runs) run->send("\rq");
    for (auto& run : runs) ASSERT_EQ(run->waitForExit(), 0) << run->standardError();

    const std::vector<std::string> files = archived(board.file("requests"));
    ASSERT_EQ(files.size(), 2u * kNodes);
    for (int node = 1; node <= kNodes; ++node) {
        SCOPED_TRACE("node " + std::to_string(node));
        const std::string tail =
            "-node" + std::to_string(node) + "-" + std::to_string(runs[node - 1]->pid());
        const auto request = std::find_if(files.begin(), files.end(),
                                          [&](const std::string& f) { return f.ends_with(tail + ".REQ"); });
        ASSERT_NE(request, files.end());
        const std::string stem = request->substr(0, request->size() - 4);
        EXPECT_EQ(contentOf(board.file("requests/" + stem + ".CALLER")),
                  "format = DOOR.SYS\nnode = " + std::to_string(node) + "\ncallerName = Caller " +
                      std::to_string(node) + "\nsecondsLeft = 125\n");
    }
}

// Two runs of one node that meet on one name (process 1 at one moment, as in containers):
// the later copy's suffix comes before .REQ, and its caller file has the same name.
TEST(ConcurrentNodes, ACopyOnATakenNameKeepsItsCallerFileBesideIt) {
    ScratchDirectory folder;
    for (const char* node : {"run1", "run2"}) {
        fs::create_directory(folder.file(node));
        fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file(node) + "/briq-req.dat");
        folder.write(std::string(node) + "/briq-req.ini",
                     "archiveFolder = " + folder.file("requests") + "\n");
        folder.write(std::string(node) + "/DOOR.SYS", dropFile(31, doorSysLines()));
    }
    for (const char* node : {"run1", "run2"}) {
        PtyRun run(BRIQ_REQ_BINARY,
                   {.arguments = {"DOOR.SYS"},
                    .directory = folder.file(node),
                    .environment = {std::string("LD_PRELOAD=") + BRIQ_SAME_MOMENT_SHIM,
                                    "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"}});
        ASSERT_TRUE(answerQuestions(run, sampleAnswerLines())) << run.dump();
        ASSERT_TRUE(run.waitForText("logon as:BRiQAPP")) << run.dump();
        run.type("q");
        ASSERT_EQ(run.waitForExit(), 0) << run.standardError();
    }
    const std::vector<std::string> files = archived(folder.file("requests"));
    ASSERT_EQ(files.size(), 4u);
    const std::string stem = "20261223-232501-123456-";
    if (!files[0].starts_with(stem)) GTEST_SKIP() << "the program's clock could not be held";
    const std::string first = files[3].substr(0, files[3].size() - 4);  // "...-node3-1"
    EXPECT_TRUE(first.ends_with("-node3-1")) << first;
    EXPECT_EQ(files, (std::vector<std::string>{first + "-2.CALLER", first + "-2.REQ",
                                               first + ".CALLER", first + ".REQ"}));
}

}  // namespace
}  // namespace briq::testing
