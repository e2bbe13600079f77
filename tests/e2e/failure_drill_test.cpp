// Faults made for real around the built program: a request file it may not write, a directory
// that refuses it, a full disk, no free handle, a busy file, a device without a driver, a
// FIFO or socket in a file's place, a request that loses its name, a picture it cannot read. Each must end the way its stage says: silently with one line on
// standard error, with the failure report and the pause, or with the missing-picture report.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "form/request_file.hpp"
#include "drill_steps.hpp"
#include "support/pty_run.hpp"

// POSIX leaves it to the program to declare this; posix_spawn gets it below, so the helper program
// inherits the test's environment.
extern char** environ;

namespace briq::testing {
namespace {

using std::chrono::milliseconds;
namespace fs = std::filesystem;

const std::string kRequest = "BRIQREQ.REQ";

const std::vector<std::string> kSampleAnswers = sampleAnswerLines();

// The first `count` answers 255 characters long, the rest empty: three make a file of 1063
// bytes, two whole blocks and 39 bytes.
std::vector<std::string> longAnswers(std::size_t count) {
    // One entry for each of the 14 questions, so count must not exceed 14. The long answers
    // consist of 'a', 'b', 'c' and so on, which tells them apart in a file.
    std::vector<std::string> answers(14);
    for (std::size_t i = 0; i < count; ++i) answers[i] = std::string(255, static_cast<char>('a' + i));
    return answers;
}

// Goes by position and without a bounds check, so the list needs at least 14 entries in the order
// of the form.
RequestAnswers asAnswers(const std::vector<std::string>& a) {
    return {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13]};
}

// True only when the shell reports status 0. Error output is thrown away because a refused chattr
// is an expected answer here and leads to a skip. A PtyRun parameter named run hides this
// function, so lambdas that need it leave that parameter unnamed.
bool run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// Keeps spaces and shell characters in a path literal; the path itself must not contain a single
// quote.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

bool isBlank(PtyRun& run) {
    for (int row = 1; row <= 25; ++row)
        if (!rowUtf8(run.terminal(), row).empty()) return false;
    return true;
}

::testing::AssertionResult terminalHandedBack(PtyRun& run) {
    // Line editing and echo are on again, no typed input is left for the shell to read, and the
    // emulator has autowrap and a visible cursor.
    const TerminalAfterRun after = run.terminalAfterRun();
    if (after.canonical && after.echo && after.unreadInput == 0 && run.terminal().autowrap() &&
        run.terminal().cursorVisible())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "terminal not handed back\n" << run.dump();
}

// A copy of a small program kept running, so that its file is busy: opening it for writing
// is refused as long as it runs.
class BusyProgram {
public:
    // A failed copy or start leaves pid_ at -1; running() then says false and the caller can skip.
    explicit BusyProgram(const std::string& path) {
        std::error_code error;
        fs::copy_file("/bin/sleep", path, error);
        if (error) return;
        // The 30 seconds are an upper limit; the destructor normally ends the program sooner. argv
        // wants char*, hence the casts.
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
        // posix_spawn returns an error number, not -1, and does not promise what pid_ holds after
        // a failure, so it is set back.
        if (::posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    // The check matters: kill with -1 would signal every process the test may reach. Waiting after
    // the kill collects the child and makes sure the file is no longer busy.
    ~BusyProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// What a fault needs around the run, and what it leaves to clean up.
struct Setting {
    // Any text here makes the test skip before the program is started.
    std::string skipReason;  // empty when the fault could be made
    // Nothing is pointed to; what counts is the deleter, which undoes the fault when the Setting
    // goes at the end of the test, or the object that is held.
    std::shared_ptr<void> keepAlive;
};

// silentEnd: cleared screen and one line on standard error. report: the failure text on the
// screen, then the pause. missingPicture: the message that the picture could not be located,
// before any question.
enum class Shown { silentEnd, report, missingPicture };

// One row of the table. prepare acts before the program starts, atFirstQuestion before the first
// answer is typed, atClosingWait when all answers are in, checkAfter once the program is gone.
struct Fault {
    const char* name;
    std::function<Setting(ScratchDirectory&)> prepare;
    Shown shown;
    int failure;                 // its number, for the text
    std::string failureText;
    std::function<void(const ScratchDirectory&)> checkAfter;
    // From here on the members have defaults. Rows are filled by position, so one that sets a
    // later member has to repeat those before it.
    std::vector<std::string> answers = kSampleAnswers;
    std::function<void(PtyRun&, ScratchDirectory&)> atFirstQuestion = nullptr;
    std::function<void(PtyRun&, ScratchDirectory&)> atClosingWait = nullptr;
    bool unprivileged = false;
    int openFileLimit = 0;
    bool picture = true;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

Setting ready() { return {}; }

void noRequest(const ScratchDirectory& folder) { EXPECT_FALSE(folder.exists(kRequest)); }

const std::string kOldRequest = "an older request\r\n";

void oldRequestUntouched(const ScratchDirectory& folder) {
    EXPECT_EQ(folder.read(kRequest), kOldRequest);
}

// Mode bits do not stop root, so the row using this also asks for an unprivileged program. The
// folder is opened to others so that this program can reach the file.
Setting readOnlyOldRequest(ScratchDirectory& folder) {
    folder.write(kRequest, kOldRequest);
    ::chmod(folder.file(kRequest).c_str(), 0444);
    ::chmod(folder.path().c_str(), 0755);  // for the unprivileged program
    return {};
}

// The flag stops root as well, so no unprivileged run is needed. A shared_ptr calls its deleter
// even for a null pointer, and the path is captured by value because the parameter is gone by
// then. The folder is declared before the Setting, so the flag is lifted before the folder is
// cleaned up.
Setting immutable(const std::string& path) {
    if (!run("chattr +i " + quoted(path))) return {"chattr +i does not work here"};
    return {"", std::shared_ptr<void>(nullptr, [path](void*) { run("chattr -i " + quoted(path)); })};
}

// A FIFO or a socket where a file is expected: opening it must never wait.
Setting fifoAt(const std::string& path) {
    // With nobody at the other end, an ordinary open for reading or writing would block, and the
    // drill would hang instead of failing cleanly.
    if (::mkfifo(path.c_str(), 0666) != 0) return {"cannot make a FIFO here"};
    return {};
}

// A FIFO that someone reads, so that opening it for writing would succeed at once.
Setting readFifoAt(const std::string& path) {
    if (::mkfifo(path.c_str(), 0666) != 0) return {"cannot make a FIFO here"};
    // O_NONBLOCK lets the reading end open without a writer. The descriptor stays open for the
    // whole test, so a writer's open could succeed and the program has to refuse the FIFO by its
    // type.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return {"cannot read the FIFO"};
    return {"", std::shared_ptr<void>(nullptr, [reader](void*) { ::close(reader); })};
}

Setting socketAt(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The test is >= because a terminating NUL must fit too; the address was zeroed, so the copy
    // need not add one.
    if (path.size() >= sizeof address.sun_path) return {"the folder's path is too long for a socket"};
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // The condition also fails when socket() itself did, and then there is nothing to close.
        if (fd >= 0) ::close(fd);
        return {"cannot bind a socket here"};
    }
    // Closing the descriptor does not remove the socket's name from the folder.
    return {"", std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); })};
}

// The picture replaced by what `make` puts at its name.
std::function<Setting(ScratchDirectory&)> pictureAs(Setting (*make)(const std::string&)) {
    return [make](ScratchDirectory& folder) {
        // The test has already copied the real picture there, and neither mkfifo nor bind accepts
        // a name that exists.
        fs::remove(folder.file("briq-req.dat"));
        return make(folder.file("briq-req.dat"));
    };
}

std::function<Setting(ScratchDirectory&)> requestAs(Setting (*make)(const std::string&)) {
    // Nothing has to be removed first, since the fresh folder holds no request yet.
    return [make](ScratchDirectory& folder) { return make(folder.file(kRequest)); };
}

void pictureStillSpecial(const ScratchDirectory& folder) {
    // Asks for the type without opening, so the check itself cannot block on a FIFO.
    const fs::file_status status = fs::status(folder.file("briq-req.dat"));
    EXPECT_TRUE(fs::is_fifo(status) || fs::is_socket(status));
    EXPECT_FALSE(folder.exists(kRequest));
}

void requestStillSpecial(const ScratchDirectory& folder) {
    // The program must have left the special file as it was, neither deleted nor replaced by a
    // regular one.
    const fs::file_status status = fs::status(folder.file(kRequest));
    EXPECT_TRUE(fs::is_fifo(status) || fs::is_socket(status));
}

const std::string kOthersRequest = "someone else's request\r\n";

// The number and text in a row follow from the error the system gives. Whether it is silentEnd or
// report depends on when it strikes: before the closing screen or after it.
const Fault kFaults[] = {
    {"read_only_old_request", readOnlyOldRequest, Shown::silentEnd, 75,
     "Path/File access error", oldRequestUntouched, kSampleAnswers, nullptr, nullptr, true},
    {"immutable_old_request",
     [](ScratchDirectory& folder) {
         // Written first, because the immutable flag would refuse the write.
         folder.write(kRequest, kOldRequest);
         return immutable(folder.file(kRequest));
     },
     Shown::silentEnd, 75, "Path/File access error", oldRequestUntouched},
    {"directory_of_that_name",
     [](ScratchDirectory& folder) {
         fs::create_directory(folder.file(kRequest));
         return ready();
     },
     Shown::silentEnd, 75, "Path/File access error",
     [](const ScratchDirectory& folder) { EXPECT_TRUE(fs::is_directory(folder.file(kRequest))); }},
    {"directory_refuses_new_files",
     [](ScratchDirectory& folder) {
         ::chmod(folder.path().c_str(), 0555);
         // Mode 0555 allows entering and listing but no new entries; as with the read-only file,
         // this needs the unprivileged run.
         return ready();
     },
     Shown::silentEnd, 75, "Path/File access error", noRequest, kSampleAnswers, nullptr,
     nullptr, true},
    {"immutable_directory",
     [](ScratchDirectory& folder) { return immutable(folder.path()); },
     Shown::silentEnd, 75, "Path/File access error", noRequest},
    {"directory_removed_during_questions", [](ScratchDirectory&) { return ready(); },
     Shown::silentEnd, 76, "Path not found", noRequest, kSampleAnswers,
     [](PtyRun&, ScratchDirectory& folder) {
         // The picture goes first because fs::remove takes only an empty directory. It is no
         // longer needed: the first question is already up.
         fs::remove(folder.file("briq-req.dat"));
         fs::remove(folder.path());
     }},
    {"no_free_handle", [](ScratchDirectory&) { return ready(); }, Shown::silentEnd, 67,
     "Too many files", noRequest, kSampleAnswers,
     [](PtyRun& run, ScratchDirectory&) { ASSERT_TRUE(run.limitOpenFiles(3)); }},
    {"busy_program_file",
     [](ScratchDirectory& folder) -> Setting {
         auto busy = std::make_shared<BusyProgram>(folder.file("busy"));
         if (!busy->running()) return {"cannot start a program to keep busy"};
         // The link's target is relative, so it resolves beside the link, in the scratch folder.
         fs::create_symlink("busy", folder.file(kRequest));
         // Tries the fault before relying on it, as some kernels let a running program's file be
         // written. errno is read before any other call can change it.
         const int probe = ::open(folder.file(kRequest).c_str(), O_WRONLY);
         if (probe >= 0) {
             ::close(probe);
             return {"this kernel lets a running program's file be written"};
         }
         if (errno != ETXTBSY) return {"no ETXTBSY here"};
         // Handing the object over keeps the copied program running until the test ends; otherwise
         // it would be killed on return and the file would be free again.
         return {"", busy};
     },
     Shown::silentEnd, 70, "Permission denied",
     [](const ScratchDirectory& folder) { EXPECT_TRUE(fs::is_symlink(folder.file(kRequest))); }},
    {"device_without_driver",
     [](ScratchDirectory& folder) -> Setting {
         // A major number of the "local/experimental" range that no driver claims.
         if (::mknod(folder.file(kRequest).c_str(), S_IFCHR | 0666, ::makedev(240, 0)) != 0)
             return {"cannot make a device node here"};
         // An open that succeeds means that this system has a driver for the number, so the fault
         // cannot be made here.
         const int probe = ::open(folder.file(kRequest).c_str(), O_WRONLY);
         if (probe >= 0) {
             ::close(probe);
             return {"a driver claims the device"};
         }
         return {};
     },
     Shown::silentEnd, 68, "Device unavailable", [](const ScratchDirectory&) {}},
    {"disk_full_at_close",
     [](ScratchDirectory& folder) {
         // /dev/full can be opened but refuses each write with "no space". The short sample
         // answers are expected to stay in the buffer until the closing, so the error shows only
         // after the closing screen.
         fs::create_symlink("/dev/full", folder.file(kRequest));
         return ready();
     },
     Shown::report, 61, "Disk full",
     [](const ScratchDirectory& folder) { EXPECT_TRUE(fs::is_symlink(folder.file(kRequest))); }},
    {"disk_full_while_writing",  // the first whole block reaches the disk before the closing screen
     [](ScratchDirectory& folder) {
         // The same device, but the three long answers make 1063 bytes; the first 512 are written
         // while the form is still being finished, so the run ends silently.
         fs::create_symlink("/dev/full", folder.file(kRequest));
         return ready();
     },
     Shown::silentEnd, 61, "Disk full", [](const ScratchDirectory&) {}, longAnswers(3)},
    {"write_refused_at_close",
     [](ScratchDirectory& folder) -> Setting {
         // The fault itself is made at the closing wait, too late for a skip. A spare file shows
         // beforehand whether chattr works, and its flag is taken off at once so that it can be
         // deleted.
         folder.write("probe", "");
         if (!run("chattr +i " + quoted(folder.file("probe")))) return {"chattr +i does not work here"};
         run("chattr -i " + quoted(folder.file("probe")));
         return {};
     },
     Shown::report, 75,
     "Path/File access error",
     [](const ScratchDirectory& folder) { EXPECT_EQ(folder.read(kRequest), ""); },
     kSampleAnswers, nullptr,
     [](PtyRun&, ScratchDirectory& folder) {
         // Opened already: only its writing can be refused now.
         ASSERT_TRUE(run("chattr +i " + quoted(folder.file(kRequest))));
     }},
    // Special files, for both names.
    {"request_is_a_fifo", requestAs(fifoAt), Shown::silentEnd, 75, "Path/File access error",
     requestStillSpecial},
    {"request_is_a_fifo_someone_reads", requestAs(readFifoAt), Shown::silentEnd, 75,
     "Path/File access error", requestStillSpecial},
    {"request_is_a_socket", requestAs(socketAt), Shown::silentEnd, 75, "Path/File access error",
     requestStillSpecial},
    {"picture_is_a_fifo", pictureAs(fifoAt), Shown::missingPicture, 53, "", pictureStillSpecial},
    {"picture_is_a_socket", pictureAs(socketAt), Shown::missingPicture, 53, "",
     pictureStillSpecial},
    // Written complete, then out of reach by its name: nobody would ever find the request.
    {"request_removed_at_closing_wait", [](ScratchDirectory&) { return ready(); }, Shown::report,
     76, "Path not found", noRequest, kSampleAnswers, nullptr,
     [](PtyRun&, ScratchDirectory& folder) { fs::remove(folder.file(kRequest)); }},
    {"request_replaced_at_closing_wait", [](ScratchDirectory&) { return ready(); },
     Shown::report, 76, "Path not found",
     [](const ScratchDirectory& folder) { EXPECT_EQ(folder.read(kRequest), kOthersRequest); },
     kSampleAnswers, nullptr,
     [](PtyRun&, ScratchDirectory& folder) {
         // The rename puts another file under the name in one step. The program's open file is
         // then nameless, and it must notice that the name leads elsewhere and leave that file
         // alone.
         folder.write("other", kOthersRequest);
         fs::rename(folder.file("other"), folder.file(kRequest));
     }},
    {"picture_missing", [](ScratchDirectory&) { return ready(); }, Shown::missingPicture, 53,
     "", noRequest, {}, nullptr, nullptr, false, 0, false},
    // Handles enough to start (the standard streams, the run's own description of the
    // terminal, the signals' wake-up pipe) and none for the picture.
    {"picture_without_a_free_handle", [](ScratchDirectory&) { return ready(); },
     Shown::missingPicture, 53, "", noRequest, {}, nullptr, nullptr, false, 6},
    {"picture_shorter_than_its_header",
     [](ScratchDirectory& folder) {
         // The length is given because the second byte is NUL; without it the string would end
         // after one byte. Three bytes are fewer than the 7 of the header.
         folder.write("briq-req.dat", std::string("\xFD\x00\xB8", 3));
         return ready();
     },
     Shown::missingPicture, 54, "", noRequest},
    {"picture_body_cut_short",
     [](ScratchDirectory& folder) {
         std::string picture = folder.read("briq-req.dat");
         // Keeps the 7-byte header with its length word, but only 1000 bytes of the body.
         folder.write("briq-req.dat", picture.substr(0, 7 + 1000));
         return ready();
     },
     Shown::missingPicture, 54, "", noRequest},
    {"picture_is_a_directory",
     [](ScratchDirectory& folder) {
         // A directory cannot be made under a name that is still in use.
         fs::remove(folder.file("briq-req.dat"));
         fs::create_directory(folder.file("briq-req.dat"));
         return ready();
     },
     Shown::missingPicture, 53, "", noRequest},  // neither regular nor a device
};

class FailureDrill : public ::testing::TestWithParam<Fault> {};

TEST_P(FailureDrill, EndsAsItsStageSays) {
    const Fault& fault = GetParam();
    ScratchDirectory folder;
    // Has to come before prepare, since several rows cut the picture short or replace it.
    if (fault.picture) fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    const Setting setting = fault.prepare(folder);
    if (!setting.skipReason.empty()) GTEST_SKIP() << setting.skipReason;
    std::shared_ptr<void> undoAtClose;  // chattr made during the run
    // Set up before the flag is, so that an ASSERT returning early still lifts it, and before the
    // folder is destroyed. Taking the flag off a file that lacks it does no harm, and the result
    // is ignored.
    if (fault.atClosingWait)
        undoAtClose = std::shared_ptr<void>(nullptr, [&folder](void*) {
            run("chattr -i " + quoted(folder.file(kRequest)));
        });

    PtyRun program(BRIQ_REQ_BINARY, {.directory = folder.path(),
                                     .openFileLimit = fault.openFileLimit,
                                     .unprivileged = fault.unprivileged});
    if (fault.shown == Shown::missingPicture) {
        ASSERT_TRUE(program.waitForText("exiting")) << program.dump();
        // The expected text is 31 characters long; what stands to its right in the row is not
        // looked at.
        EXPECT_EQ(rowUtf8(program.terminal(), 1).substr(0, 31), "could not locate 'BRiQ-REQ.DAT'");
        EXPECT_EQ(rowUtf8(program.terminal(), 2).substr(0, 7), "exiting");
        EXPECT_EQ(program.terminal().cursorRow(), 3);
        EXPECT_EQ(program.terminal().cursorColumn(), 1);
        EXPECT_EQ(program.waitForExit(), 1);
        EXPECT_EQ(program.standardError(), "");
    } else {
        ASSERT_TRUE(program.waitForCursor(5, 15)) << program.dump();
        // The request file must not have been opened yet for these faults to strike, so they are
        // made before any answer is typed.
        if (fault.atFirstQuestion) fault.atFirstQuestion(program, folder);
        // A failed ASSERT in the hook leaves only the hook, so the test has to stop here itself.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(answerQuestions(program, fault.answers));
        if (fault.shown == Shown::silentEnd) {
            // No key is typed: a silent end must not wait for one.
            EXPECT_EQ(program.waitForExit(), 1) << program.dump();
            EXPECT_TRUE(isBlank(program)) << program.dump();  // the cleared screen stays
            EXPECT_EQ(program.standardError(),
                      "briq-req: " + fault.failureText + "; no request was written\n");
        } else {
            ASSERT_TRUE(program.waitForText("logon as:")) << program.dump();
            // Lets the program reach its wait for a key, so that the fault falls after the request
            // was opened and before it is closed.
            program.settle(milliseconds(50));
            if (fault.atClosingWait) fault.atClosingWait(program, folder);
            ASSERT_FALSE(HasFatalFailure());
            // This key ends the closing wait, and the failure appears after it.
            program.type(" ");
            ASSERT_TRUE(program.waitForText("Hit any key to return to system")) << program.dump();
            const VtermScreen& screen = program.terminal();
            EXPECT_EQ(rowUtf8(screen, 1), "Coded by: sKELDRA.BRiQ");
            EXPECT_EQ(rowUtf8(screen, 2), "");
            // The address may differ, so only its form is fixed: four hex digits, a colon, four
            // more. The failure text goes in as part of the pattern, which works because the texts
            // used here have no characters special to a regex.
            const std::regex report(fault.failureText +
                                    " in line 100 of module BRIQ-REQ at address "
                                    "[0-9A-F]{4}:[0-9A-F]{4}");
            // regex_match has to cover the whole row, so anything after the address counts as a
            // fault.
            EXPECT_TRUE(std::regex_match(rowUtf8(screen, 3), report)) << program.dump();
            EXPECT_EQ(rowUtf8(screen, 4), "");
            EXPECT_EQ(rowUtf8(screen, 5), "Hit any key to return to system");
            pressKeyUntilGone(program);
            EXPECT_EQ(program.waitForExit(), 1) << program.dump();
            // The pause text stands on row 5; the cursor one row below leaves the shell's prompt a
            // line of its own.
            EXPECT_EQ(program.terminal().cursorRow(), 6);
            EXPECT_EQ(program.standardError(), "");
        }
    }
    // Holds for all three kinds of end, so it stands outside the branches.
    EXPECT_TRUE(terminalHandedBack(program));
    // Lifts the flag made during the run before the check. Flags made by prepare stay on until the
    // Setting is destroyed.
    undoAtClose.reset();
    fault.checkAfter(folder);
}

// As the names become test names, they must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, FailureDrill, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Over an older, longer request file the run leaves exactly the new content. How that
// content reaches the disk, block by block, is the request file's own test.
TEST(RequestWriting, AnOlderLongerFileEndsWithExactlyTheNewContent) {
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    // Longer than the new request, so a file that was overwritten without being cut would still
    // end in a tail of 'o'.
    folder.write(kRequest, std::string(5000, 'o'));
    PtyRun program(BRIQ_REQ_BINARY, {.directory = folder.path()});
    ASSERT_TRUE(answerQuestions(program, kSampleAnswers));
    ASSERT_TRUE(program.waitForText("logon as:")) << program.dump();
    program.type(" ");
    EXPECT_EQ(program.waitForExit(), 0) << program.dump();
    // The expected bytes come from the program's own requestFileContent, so this tests how they
    // reach the file and not the format.
    EXPECT_EQ(folder.read(kRequest), requestFileContent(asAnswers(kSampleAnswers)));
}

TEST(FailureDrillRedirected, EndOfInputWhileAnsweringEndsSilently) {
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    // The carriage return completes the first answer; the input then ends inside the second.
    folder.write("answers", "Mira\rhalf an ans");
    PtyRun program(BRIQ_REQ_BINARY,
                   {.directory = folder.path(), .standardInputFile = folder.file("answers")});
    EXPECT_EQ(program.waitForExit(), 1) << program.dump();
    EXPECT_EQ(program.standardError(),
              "briq-req: Input past end of file; no request was written\n");
    EXPECT_FALSE(folder.exists(kRequest));
}

TEST(FailureDrillNote, TheSilentEndsLineComesAfterTheTerminalIsHandedBack) {
    ScratchDirectory folder;
    fs::copy_file(BRIQ_SHIPPED_PICTURE, folder.file("briq-req.dat"));
    // A directory under the request's name is a simple way to a silent end and needs no special
    // rights.
    fs::create_directory(folder.file(kRequest));
    // With standard error on the terminal too, both streams arrive in one sequence, and their
    // order can be compared.
    PtyRun program(BRIQ_REQ_BINARY,
                   {.directory = folder.path(), .standardErrorToTerminal = true});
    ASSERT_TRUE(answerQuestions(program, kSampleAnswers));
    EXPECT_EQ(program.waitForExit(), 1) << program.dump();
    const std::string note = "briq-req: Path/File access error; no request was written";
    const std::string& sent = program.received();
    const std::size_t at = sent.find(note);
    ASSERT_NE(at, std::string::npos) << program.dump();
    // Looks for the last switch-on of autowrap. If there were none, rfind would give npos, the
    // largest value, and the check would fail as well.
    EXPECT_LT(sent.rfind("\x1b[?7h"), at);                        // autowrap back on first
    // Compares everything after the note, so any output sent later, even a control sequence, is a
    // fault.
    EXPECT_EQ(sent.substr(at + note.size()), "\r\n");            // cooked mode: LF became CR LF
    EXPECT_TRUE(program.waitForText(note));
}

}  // namespace
}  // namespace briq::testing
