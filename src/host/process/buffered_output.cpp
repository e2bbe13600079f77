#include "host/process/buffered_output.hpp"

#include "host/process/write_all.hpp"

namespace briq {

namespace {

// Far more than a run prints between two reads; only a transcript that runs on without input
// (a failure report's lines) reaches it.
constexpr std::size_t kFlushAt = 64 * 1024;

}  // namespace

void BufferedOutput::write(std::string_view bytes) {
    if (fault_ != 0) return;
    pending_.append(bytes);
    if (pending_.size() >= kFlushAt) flush();
}

int BufferedOutput::flush() {
    if (pending_.empty() || fault_ != 0) {
        pending_.clear();
        return fault_;
    }
    fault_ = writeAll(fd_, pending_, givenAMoment);
    pending_.clear();
    return fault_;
}

}  // namespace briq
