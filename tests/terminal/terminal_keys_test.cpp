// The terminal's key source on a pipe: it reads only as fast as the keys are taken, still
// sees typed-ahead input for grouping, and its wait for a key wakes for nothing else.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "host/keys/terminal_keys.hpp"
#include "host/process/terminal_owner.hpp"

namespace briq::testing {
namespace {

using std::chrono::milliseconds;

class KeyPipe : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(ends_, O_CLOEXEC), 0);
        ::fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        owner_.emplace(CallerTerminal{.keysFd = ends_[0], .keysAreTerminal = true});
    }
    void TearDown() override {
        owner_.reset();
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int unread() const {
        int count = 0;
        ::ioctl(ends_[0], FIONREAD, &count);
        return count;
    }
    TerminalKeys keys() { return TerminalKeys(*owner_, KeyDecoder::Options{}); }

    int ends_[2] = {-1, -1};
    std::optional<TerminalOwner> owner_;  // the pipe as the caller's keys, nothing taken over
};

TEST_F(KeyPipe, ReadsOnlyAsFastAsTheKeysAreTaken) {
    constexpr int kTyped = 60000;
    type(std::string(kTyped, 'a'));
    TerminalKeys source = keys();
    ASSERT_TRUE(source.nextInput());
    const int left = unread();
    EXPECT_GT(left, kTyped - 8192) << "read far ahead of the keys taken";
    EXPECT_LT(left, kTyped);
    // The keys read so far are taken without another read; then the next piece comes.
    const int held = kTyped - left - 1;
    for (int i = 0; i < held; ++i) {
        ASSERT_TRUE(source.keyWaiting(milliseconds{0}));
        ASSERT_EQ(source.nextInput()->key.code, 'a');
    }
    EXPECT_EQ(unread(), left);
    ASSERT_TRUE(source.keyWaiting(milliseconds{0}));
    EXPECT_LT(unread(), left);
}

TEST_F(KeyPipe, TypedAheadIsSeenOnceTheKeysReadAreTaken) {
    TerminalKeys source = keys();
    type("ab");
    EXPECT_EQ(source.nextInput()->key.code, 'a');
    EXPECT_TRUE(source.keyWaiting(milliseconds{0}));
    EXPECT_EQ(source.nextInput()->key.code, 'b');
    EXPECT_FALSE(source.keyWaiting(milliseconds{0}));
    type("c");
    EXPECT_TRUE(source.keyWaiting(milliseconds{0}));  // still in the pipe: poll sees it
    EXPECT_EQ(source.nextInput()->key.code, 'c');
}

TEST_F(KeyPipe, WaitingUntilAKeySleepsOnceAndWakesForTheKey) {
    TerminalKeys source = keys();
    rusage before{}, after{};
    ::getrusage(RUSAGE_THREAD, &before);
    std::thread typist([this] {
        std::this_thread::sleep_for(milliseconds(120));
        type("x");
    });
    EXPECT_TRUE(source.keyWaiting(KeySource::kUntilKey));
    ::getrusage(RUSAGE_THREAD, &after);
    typist.join();
    EXPECT_EQ(source.nextInput()->key.code, 'x');
    // One sleep in poll() for the whole wait; a wait that woke every few tens of
    // milliseconds would show several.
    EXPECT_LE(after.ru_nvcsw - before.ru_nvcsw, 2);
}

}  // namespace
}  // namespace briq::testing
