#include "host/process/request_guard.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "host/process/handler_state.hpp"

namespace briq::request_guard {

namespace {

// What the name holds.
enum Holds : int {
    nothingOpened,
    oldContent,  // opened, nothing written yet
    nothing,     // created empty by this run, or cut to nothing
    part,        // part of the new content may be there
    wholeUnclosed,  // all of it is there, but the run has not closed it yet
    complete,
    aDevice,     // written to a device, which holds no file to keep or cut
};

// The fatal signal's handler reads them, so they are kept with the rest of what handlers
// read (see handler_state.hpp), where `holds` starts as 0.
static_assert(nothingOpened == 0);
volatile std::sig_atomic_t& holds = handlerState.requestHolds;
volatile std::sig_atomic_t& requestFd = handlerState.requestFd;

bool isTheRequest(int fd) { return fd >= 0 && fd == requestFd && holds != aDevice; }

}  // namespace

void opened(int fd, bool regular, bool created) noexcept {
    requestFd = fd;
    holds = !regular ? aDevice : created ? nothing : oldContent;
}

void changing(int fd) noexcept {
    if (isTheRequest(fd) && holds != wholeUnclosed) holds = part;
}

void emptied(int fd) noexcept {
    if (isTheRequest(fd)) holds = nothing;
}

void whole(int fd) noexcept {
    if (isTheRequest(fd) && holds == part) holds = wholeUnclosed;
}

void closed(int fd) noexcept {
    if (fd != requestFd) return;
    if (holds == wholeUnclosed) holds = complete;
    requestFd = -1;
}

const char* settle() noexcept {
    // Until it is closed even a whole request is not one the run can vouch for.
    if ((holds == part || holds == wholeUnclosed) && requestFd >= 0) {
        const int saved = errno;
        if (::ftruncate(requestFd, 0) == 0) holds = nothing;
        errno = saved;
    }
    switch (holds) {
        case oldContent:
            return "; no request was written, BRIQREQ.REQ is as it was";
        case nothing:
            return "; no request was written, BRIQREQ.REQ is empty";
        case part:
        case wholeUnclosed:
            return "; no request was written, BRIQREQ.REQ holds part of one";
        case complete:
            return "";
        default:
            return "; no request was written";
    }
}

}  // namespace briq::request_guard
