/*
 * Sends a caller without ANSI graphics a fixed plain-text notice, lending writeAll a wait of up to
 * 2000 ms per call for a descriptor that is full.
 */
#include "host/door/ascii_caller.hpp"

#include "host/process/write_all.hpp"

namespace briq {

namespace {
constexpr int kPatienceMs = 2000;
}  // namespace

std::string_view asciiCallerLines() {
    return "\r\n"
           "Sorry: this request form needs a terminal with ANSI graphics.\r\n"
           "Please switch your terminal program to ANSI and call again.\r\n"
           "\r\n";
}

bool tellAsciiCaller(int fd) {
    const auto waitAMoment = [](int full, void*) { return writableWithin(full, kPatienceMs); };
    return writeAll(fd, asciiCallerLines(), waitAMoment) == 0;
}

}  // namespace briq
