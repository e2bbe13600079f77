/*
 * Forwards bytes straight to writeAll under givenAMoment, buffering nothing itself.
 */
#include "host/process/fd_stream.hpp"

#include "host/process/write_all.hpp"

namespace briq {

void FdStream::write(std::string_view bytes) { writeAll(fd_, bytes, givenAMoment); }

}  // namespace briq
