#pragma once
// A console stream on a file descriptor (standard output or standard error).

#include "console/ports.hpp"

namespace briq {

class FdStream : public ConsoleStream {
public:
    explicit FdStream(int fd) : fd_(fd) {}
    // Writes everything, through interrupted and partial writes; gives up quietly when the
    // other end has gone, since there is nobody left to tell, or (on a non-blocking
    // descriptor) takes nothing for a quarter of a second.
    void write(std::string_view bytes) override;

private:
    int fd_;
};

}  // namespace briq
