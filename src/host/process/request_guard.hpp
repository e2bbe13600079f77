#pragma once
// BRIQREQ.REQ while the run has it open, kept where a fatal signal's handler can see it: a
// run that ends in any other way than a complete close must not leave part of a request at
// the name, and its last line says what the name holds. The file system reports each step;
// all of it is async-signal-safe.

namespace briq::request_guard {

// Opened for writing: `regular` a file that can be cut (not a device), `created` one that
// this run made empty.
void opened(int fd, bool regular, bool created) noexcept;
// Its old content is about to go: the first cut or write.
void changing(int fd) noexcept;
// Cut to nothing after a failure.
void emptied(int fd) noexcept;
// Its whole content is on the disk, to be closed now.
void whole(int fd) noexcept;
// Closed: complete when it was whole.
void closed(int fd) noexcept;

// Leaves no partial request at the name (a file changed but neither complete nor emptied is
// cut to nothing now) and tells what the name holds, as the end of a line such as
// "; no request was written, BRIQREQ.REQ is empty". Empty for a complete request.
const char* settle() noexcept;

}  // namespace briq::request_guard
