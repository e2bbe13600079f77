#pragma once
// A console stream on a file descriptor (standard output or standard error).

#include "console/ports.hpp"

namespace briq {

class FdStream : public ConsoleStream {
public:
    explicit FdStream(int fd) : fd_(fd) {}
    // Writes everything, through interrupted and partial writes; gives up when the write
    // fails, the other end has gone, or (on a non-blocking descriptor) it takes nothing for
    // a quarter of a second. After one such write nothing more is written, so that what
    // went out is a whole beginning with nothing missing in the middle.
    void write(std::string_view bytes) override;
    // The errno of the write that failed, 0 while none did: for the run to tell.
    int failedWith() const { return failedWith_; }

private:
    int fd_;
    int failedWith_ = 0;
};

}  // namespace briq
