// The request file and the picture's reads against real faults of a real file system.

#include "host/posix_file_system.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "form/request_file.hpp"
#include "run/failure.hpp"
#include "support/form_run.hpp"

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
        char pattern[] = "/tmp/briq-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        char old[PATH_MAX];
        ASSERT_NE(::getcwd(old, sizeof old), nullptr);
        oldDirectory = old;
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        request = dir + "/BRIQREQ.REQ";
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(oldDirectory.c_str()), 0);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string dir, oldDirectory, request;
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

TEST_F(PosixFileSystemTest, WholeBlocksReachTheDiskWhileWritingAnswers) {
    std::string content = requestFileContent(longestAnswers());
    RequestFile file;
    file.open(files);
    file.writeAnswers(longestAnswers());
    EXPECT_EQ(slurp(request), content.substr(0, 7 * 512));
    file.close();
    EXPECT_EQ(slurp(request), content);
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

TEST_F(PosixFileSystemTest, RealFaultsGiveTheirFailures) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string result;
    };
    const Case cases[] = {
        {"a directory of that name", [&] { ::mkdir(request.c_str(), 0755); }, "open 75"},
        {"a link to /dev/full: the device is not cut, the write is short",
         [&] { ::symlink("/dev/full", request.c_str()); }, "close 61"},
        {"a link to /dev/null takes everything", [&] { ::symlink("/dev/null", request.c_str()); },
         "ok"},
        {"a dangling link",
         [&] { ::symlink((dir + "/nowhere/x").c_str(), request.c_str()); }, "open 76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -rf '" + request + "'").c_str());
        c.arrange();
        EXPECT_EQ(runRequestFile(files, sampleRequest()), c.result);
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

// Runs the request file in a child whose every file handle is taken; its exit status is the
// failure.
int failureWithoutFreeHandles() {
    pid_t child = ::fork();
    if (child == 0) {
        int next = ::dup(0);  // the lowest free descriptor: allow none from there on
        ::close(next);
        rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(1);
        PosixFileSystem files;
        RequestFile file;
        ::_exit(failureOf([&] { file.open(files); }));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PosixFileSystemTest, NoFreeHandleIsTooManyFiles) {
    EXPECT_EQ(failureWithoutFreeHandles(), failure::tooManyFiles);  // the file is new
    put(request, "old");
    EXPECT_EQ(failureWithoutFreeHandles(), failure::tooManyFiles);  // the file exists
    EXPECT_EQ(slurp(request), "old");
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
