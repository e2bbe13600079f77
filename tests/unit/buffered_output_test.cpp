// Redirected standard output kept until the run reads: nothing goes out before a flush, all
// of it in one write at the flush, and a write that fails is kept for the run to report.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "host/process/buffered_output.hpp"

namespace briq {
namespace {

class Pipe {
public:
    Pipe() {
        EXPECT_EQ(::pipe2(ends_, O_CLOEXEC | O_NONBLOCK), 0);
        ::fcntl(ends_[1], F_SETPIPE_SZ, 1 << 20);  // room for all a test writes
    }
    ~Pipe() {
        for (int fd : ends_)
            if (fd >= 0) ::close(fd);
    }
    int writer() const { return ends_[1]; }
    void closeReader() {
        ::close(ends_[0]);
        ends_[0] = -1;
    }
    std::string readAll() {
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = ::read(ends_[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
        return got;
    }

private:
    int ends_[2] = {-1, -1};
};

TEST(BufferedOutput, KeepsWhatIsPrintedUntilTheFlush) {
    Pipe pipe;
    BufferedOutput out(pipe.writer());
    out.write("Choose");
    out.write(" the artist\r\n");
    EXPECT_EQ(pipe.readAll(), "");
    EXPECT_EQ(out.flush(), 0);
    EXPECT_EQ(pipe.readAll(), "Choose the artist\r\n");
    EXPECT_EQ(out.flush(), 0);  // nothing kept: nothing written again
    EXPECT_EQ(pipe.readAll(), "");
}

TEST(BufferedOutput, ALongStretchWithoutAReadGoesOutOnItsOwn) {
    Pipe pipe;
    BufferedOutput out(pipe.writer());
    const std::string line(80, 'x');
    for (int i = 0; i < 1000; ++i) out.write(line);  // 80,000 bytes
    EXPECT_GE(pipe.readAll().size(), 64u * 1024u);
    EXPECT_EQ(out.flush(), 0);
    EXPECT_GT(pipe.readAll().size(), 0u);
}

TEST(BufferedOutput, AFailedWriteIsKeptAndNothingIsWrittenAfterIt) {
    struct Case {
        const char* name;
        int (*open)(Pipe&);
        int fault;
    };
    const Case cases[] = {
        {"a full device", [](Pipe&) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); }, ENOSPC},
        {"a pipe nobody reads", [](Pipe& p) { p.closeReader(); return ::dup(p.writer()); }, EPIPE},
    };
    ::signal(SIGPIPE, SIG_IGN);
    for (const Case& c : cases) {
        Pipe pipe;
        const int fd = c.open(pipe);
        ASSERT_GE(fd, 0) << c.name;
        BufferedOutput out(fd);
        out.write("What is the bbs name\r\n");
        EXPECT_EQ(out.flush(), c.fault) << c.name;
        out.write("more");
        EXPECT_EQ(out.flush(), c.fault) << c.name;
        EXPECT_EQ(out.fault(), c.fault) << c.name;
        ::close(fd);
    }
}

}  // namespace
}  // namespace briq
