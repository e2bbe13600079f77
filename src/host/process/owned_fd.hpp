#pragma once
// A file descriptor closed when its owner goes, on every way out.

#include <unistd.h>

#include <utility>

namespace briq {

class OwnedFd {
public:
    // Takes `fd` over; -1 (a failed open) owns nothing.
    explicit OwnedFd(int fd) : fd_(fd) {}
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Hands the descriptor back to the caller, who closes it (and sees what close says).
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace briq
