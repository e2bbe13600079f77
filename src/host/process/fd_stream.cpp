#include "host/process/fd_stream.hpp"

#include "host/process/write_all.hpp"

namespace briq {

namespace {

// A non-blocking descriptor (standard error on a terminal): a slow line gets a moment, a
// terminal that nobody reads never holds the ending up.
bool givenAMoment(int fd, void*) {
    constexpr int kPatienceMs = 250;
    return writableWithin(fd, kPatienceMs);
}

}  // namespace

void FdStream::write(std::string_view bytes) { writeAll(fd_, bytes, givenAMoment); }

}  // namespace briq
