#pragma once
// Standard output while it is redirected: what the form prints is kept here and written out
// in one go whenever the run is about to read its input, and at the end. A pipe that answers
// prompt by prompt still has each prompt before it must answer, and a scripted run costs a
// write per read instead of a write per byte.

#include <string>
#include <string_view>

#include "console/ports.hpp"

namespace briq {

class BufferedOutput final : public ConsoleStream {
public:
    explicit BufferedOutput(int fd) : fd_(fd) {}
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;

    // Kept until the next flush; a long stretch without a read goes out once it is large.
    void write(std::string_view bytes) override;

    // Writes out everything kept. 0 when all of it went out; otherwise the errno of the write
    // that failed (ENOSPC for one that took nothing, EPIPE when nobody reads any more), which
    // fault() then keeps: after it nothing more is written, and the run can say so.
    int flush();
    int fault() const { return fault_; }

private:
    int fd_;
    std::string pending_;
    int fault_ = 0;
};

}  // namespace briq
