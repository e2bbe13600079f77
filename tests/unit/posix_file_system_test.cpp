// The request file and the picture's reads against real faults of a real file system.

#include "host/files/posix_file_system.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "form/request_file.hpp"
#include "run/failure.hpp"
#include "support/form_run.hpp"
#include "support/scratch_directory.hpp"

namespace briq {
namespace {

using testing::sampleRequest;

RequestAnswers longestAnswers() {
    std::string w(255, 'W');
    return {w, w, w, w, w, w, w, w, w, w, w, w, w, w};
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A file system whose current directory is any path, even one that does not exist.
class FilesIn : public PosixFileSystem {
public:
    explicit FilesIn(std::string directory) : directory_(std::move(directory)) {}
    std::string currentDirectory() override { return directory_; }

private:
    std::string directory_;
};

// Runs the request file's whole life; "ok", or the step that failed and its failure.
std::string runRequestFile(FileSystem& files, const RequestAnswers& answers) {
    RequestFile file;
    std::string step = "open";
    try {
        file.open(files);
        step = "write";
        file.writeAnswers(answers);
        step = "close";
        file.close();
    } catch (const Failure& failure) {
        if (file.isOpen()) return step + " left the file open";
        return step + " " + std::to_string(failure.number());
    }
    return "ok";
}

int failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        char old[PATH_MAX];
        ASSERT_NE(::getcwd(old, sizeof old), nullptr);
        oldDirectory = old;
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        request = dir + "/BRIQREQ.REQ";
    }
    void TearDown() override { ASSERT_EQ(::chdir(oldDirectory.c_str()), 0); }

    briq::testing::ScratchDirectory scratch;
    std::string dir = scratch.path();
    std::string oldDirectory, request;
    PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, WritesTheWholeFileOnlyAtClose) {
    put(request, std::string(5000, 'o'));  // older and longer than the new content
    RequestFile file;
    file.open(files);
    file.writeAnswers(sampleRequest());
    EXPECT_EQ(slurp(request), std::string(5000, 'o'));  // nothing reached the disk yet
    file.close();
    EXPECT_EQ(slurp(request), requestFileContent(sampleRequest()));
}

TEST_F(PosixFileSystemTest, CreatesANewFileWithOrdinaryPermissions) {
    mode_t old = ::umask(022);
    EXPECT_EQ(runRequestFile(files, sampleRequest()), "ok");
    ::umask(old);
    struct stat info;
    ASSERT_EQ(::stat(request.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(slurp(request), requestFileContent(sampleRequest()));
}

// Each fault is made for real and named by the errno that the call meets; the failure is what
// the run shows for it.
TEST_F(PosixFileSystemTest, RealFaultsGiveTheirFailures) {
    struct Case {
        const char* name;
        std::function<bool()> arrange;  // false: the fault cannot be made here
        std::string result;
        std::string directory = {};  // the current directory the run sees, if not the test's
    };
    const bool root = ::geteuid() == 0;
    const std::string aFile = dir + "/afile";
    const Case cases[] = {
        {"EISDIR: a directory of that name", [&] { return ::mkdir(request.c_str(), 0755) == 0; },
         "open 75"},
        {"ENOSPC: a link to /dev/full: the device is not cut, the write is short",
         [&] { return ::symlink("/dev/full", request.c_str()) == 0; }, "close 61"},
        {"a link to /dev/null takes everything",
         [&] { return ::symlink("/dev/null", request.c_str()) == 0; }, "ok"},
        {"ENOENT: a dangling link",
         [&] { return ::symlink((dir + "/nowhere/x").c_str(), request.c_str()) == 0; }, "open 76"},
        {"ENOTDIR: the directory is a file", [&] { put(aFile, ""); return true; }, "open 76",
         aFile},
        {"ENAMETOOLONG: the directory's name", [] { return true; }, "open 76",
         dir + "/" + std::string(NAME_MAX + 1, 'n')},
        {"ELOOP: a link to itself", [&] { return ::symlink(request.c_str(), request.c_str()) == 0; },
         "open 76"},
        {"ETXTBSY: a link to this running program",
         [&] { return ::symlink("/proc/self/exe", request.c_str()) == 0; }, "open 70"},
        // Major 60 is set aside for local use: no driver of a distribution claims it.
        {"ENXIO: a device that no driver claims",
         [&] { return ::mknod(request.c_str(), S_IFCHR | 0600, makedev(60, 0)) == 0; }, "open 68"},
        // Root could open it for writing; no write bit at all keeps root off it too.
        {"a link to /proc/version, which nobody may write",
         [&] { return root && ::symlink("/proc/version", request.c_str()) == 0; }, "open 75"},
        {"EACCES: a folder that takes no new file (/sys)",
         [] { return ::access("/sys/kernel", F_OK) == 0; }, "open 75", "/sys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(request);
        if (!c.arrange()) {
            std::cout << "  not made here: " << c.name << "\n";
            continue;
        }
        FilesIn elsewhere(c.directory);
        FileSystem& runFiles = c.directory.empty() ? static_cast<FileSystem&>(files) : elsewhere;
        EXPECT_EQ(runRequestFile(runFiles, sampleRequest()), c.result);
    }
}

TEST_F(PosixFileSystemTest, AMissingDirectoryIsPathNotFound) {
    FilesIn missing(dir + "/gone");
    EXPECT_EQ(runRequestFile(missing, sampleRequest()), "open 76");

    // A current directory removed under the running program.
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    ASSERT_EQ(::chdir("sub"), 0);
    ASSERT_EQ(::rmdir((dir + "/sub").c_str()), 0);
    EXPECT_EQ(runRequestFile(files, sampleRequest()), "open 76");
}

// Makes the file unwritable for real: read-only for an ordinary user; immutable for root, who
// may write read-only files. False when neither can be done here.
bool makeUnwritable(const std::string& path) {
    if (::geteuid() != 0) return ::chmod(path.c_str(), 0444) == 0;
    int fd = ::open(path.c_str(), O_RDONLY);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) ::close(fd);
    return done;
}

void makeWritableAgain(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
}

TEST_F(PosixFileSystemTest, AnUnwritableOldFileIsRefusedAndLeftUntouched) {
    put(request, "an older request\r\n");
    if (!makeUnwritable(request)) GTEST_SKIP() << "cannot make a file unwritable here";
    EXPECT_EQ(runRequestFile(files, sampleRequest()), "open 75");
    makeWritableAgain(request);
    EXPECT_EQ(slurp(request), "an older request\r\n");
}

// Runs `step` in a child held to a limit; its exit status is the failure (0: none, 1: the
// limit could not be set).
int failureInChild(const std::function<bool()>& limit, const std::function<void()>& step) {
    pid_t child = ::fork();
    if (child == 0) {
        if (!limit()) ::_exit(1);
        ::_exit(failureOf(step));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// EMFILE: every file handle is taken.
bool noFreeHandles() {
    int next = ::dup(0);  // the lowest free descriptor: allow none from there on
    ::close(next);
    rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// EFBIG: no file may grow; the signal that would end the program is ignored, as a shell's
// `ulimit -f` with a handler would have it.
bool noFileGrowth() {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{0, 0};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

void wholeRequest(FileSystem& files) {
    RequestFile file;
    file.open(files);
    file.writeAnswers(sampleRequest());
    file.close();
}

TEST_F(PosixFileSystemTest, NoFreeHandleIsTooManyFiles) {
    auto openRequest = [this] { RequestFile().open(files); };
    EXPECT_EQ(failureInChild(noFreeHandles, openRequest), failure::tooManyFiles);  // the file is new
    put(request, "old");
    EXPECT_EQ(failureInChild(noFreeHandles, openRequest), failure::tooManyFiles);  // the file exists
    EXPECT_EQ(slurp(request), "old");
}

TEST_F(PosixFileSystemTest, AFileThatMayNotGrowIsDiskFull) {
    EXPECT_EQ(failureInChild(noFileGrowth, [this] { wholeRequest(files); }), failure::diskFull);
}

TEST_F(PosixFileSystemTest, ReadsThePictureToItsEnd) {
    put("pic", std::string(10, 'p'));
    FileSystem::Handle handle = files.openForReading("pic");
    std::vector<std::uint8_t> buffer(16);
    EXPECT_EQ(files.read(handle, buffer), 10u);
    EXPECT_EQ(files.read(handle, buffer), 0u);
    files.close(handle);

    EXPECT_EQ(failureOf([&] { files.openForReading("missing"); }), failure::fileNotFound);
    EXPECT_EQ(failureOf([&] { files.openForReading("."); }), failure::fileNotFound);
}

// Whatever keeps the picture from being opened is "File not found"; only the device's own
// faults are told apart.
TEST_F(PosixFileSystemTest, RealFaultsOfThePictureGiveTheirFailures) {
    put("pic", "p");
    auto readAll = [this](const std::string& path) {
        return [this, path] {
            FileSystem::Handle handle = files.openForReading(path);
            std::vector<std::uint8_t> buffer(16);
            files.read(handle, buffer);
            files.close(handle);
        };
    };
    EXPECT_EQ(failureOf(readAll("pic/x")), failure::fileNotFound) << "ENOTDIR";
    EXPECT_EQ(failureInChild(noFreeHandles, readAll("pic")), failure::fileNotFound) << "EMFILE";
    // Reading memory at address 0, which nothing maps.
    EXPECT_EQ(failureOf(readAll("/proc/self/mem")), failure::deviceIoError) << "EIO";
    // Root reads any file it may open; a write-only attribute of the kernel it may not.
    const std::string writeOnly = ::geteuid() == 0 ? "/sys/bus/platform/uevent" : "pic";
    if (::geteuid() != 0) ::chmod("pic", 0200);
    if (::access(writeOnly.c_str(), F_OK) == 0) {
        EXPECT_EQ(failureOf(readAll(writeOnly)), failure::fileNotFound) << "EACCES";
    }
}

// flock locks belong to the open file, so a second open in this process stands for another
// run exactly.
TEST_F(PosixFileSystemTest, AFileHeldByAnotherRunIsPermissionDeniedAndKeepsThatRunsRequest) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "the file existed" : "the file was new");
        ::unlink(request.c_str());
        if (existed) put(request, std::string(5000, 'o'));
        RequestFile first;
        first.open(files);
        first.writeAnswers(longestAnswers());  // some blocks on disk already
        RequestFile second;
        EXPECT_EQ(failureOf([&] { second.open(files); }), failure::permissionDenied);
        EXPECT_FALSE(second.isOpen());
        first.close();
        EXPECT_EQ(slurp(request), requestFileContent(longestAnswers()));
        // Once the first run is done the file is free again.
        EXPECT_EQ(runRequestFile(files, sampleRequest()), "ok");
    }
}

// Between the answers and the close the file is taken from its name; a request nobody can
// find is not complete.
TEST_F(PosixFileSystemTest, ARequestThatLostItsNameFailsAtClose) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"removed", [&] { ::unlink(request.c_str()); }},
        {"another file took its name",
         [&] {
             put(dir + "/other", "someone else's\r\n");
             ::rename((dir + "/other").c_str(), request.c_str());
         }},
        {"moved away", [&] { ::rename(request.c_str(), (dir + "/moved").c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(request.c_str());
        RequestFile file;
        file.open(files);
        file.writeAnswers(sampleRequest());
        c.meanwhile();
        EXPECT_EQ(failureOf([&] { file.close(); }), failure::pathNotFound);
        EXPECT_FALSE(file.isOpen());
    }
}

TEST_F(PosixFileSystemTest, FindsANameInAnyCasePreferringTheExactSpelling) {
    put("BRIQ-REQ.DAT", "");
    EXPECT_EQ(files.findNameAnyCase("briq-req.dat"), "BRIQ-REQ.DAT");
    put("Briq-Req.dat", "");
    EXPECT_EQ(files.findNameAnyCase("briq-req.dat"), "BRIQ-REQ.DAT");  // smallest of the others
    put("briq-req.dat", "");
    EXPECT_EQ(files.findNameAnyCase("briq-req.dat"), "briq-req.dat");
    EXPECT_EQ(files.findNameAnyCase("other.dat"), "other.dat");
}

TEST_F(PosixFileSystemTest, TheCurrentDirectoryIsAbsolute) {
    char real[PATH_MAX];
    ASSERT_NE(::realpath(dir.c_str(), real), nullptr);
    EXPECT_EQ(files.currentDirectory(), real);
}

}  // namespace
}  // namespace briq
