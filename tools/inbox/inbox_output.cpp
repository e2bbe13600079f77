/*
 * Sends complaints out at once, but gathers ordinary output in a buffer that is written when it
 * reaches 64 KiB, on flush, or when the StandardOutput is destroyed.
 */
#include "inbox/inbox_output.hpp"

#include <unistd.h>

#include "host/process/write_all.hpp"

namespace briq::inbox {

namespace {
constexpr std::size_t kLargeOutput = 64 * 1024;
}

void complain(std::string_view message) {
    const std::string line = std::string(kProgramName) + ": " + std::string(message) + "\n";
    writeAll(STDERR_FILENO, line);
}

void StandardOutput::flushWhenLarge() {
    if (text_.size() >= kLargeOutput) flush();
}

void StandardOutput::flush() {
    if (text_.empty()) return;
    writeAll(STDOUT_FILENO, text_);
    text_.clear();
}

}  // namespace briq::inbox
