#pragma once
// The one loop that writes a whole buffer to a descriptor, through interrupted and partial
// writes. What to do when a non-blocking descriptor takes nothing for now is the caller's:
// a signal handler cannot wait, a display waits in slices, a stream gives a moment.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace briq {

// Asked when the descriptor takes nothing for now (EAGAIN): true to try again (after
// waiting as long as the caller likes), false to stop there.
using WhenFull = bool (*)(int fd, void* context);

// 0 once every byte is written; otherwise the errno of the write that failed, ENOSPC for a
// write that took nothing, EAGAIN when the descriptor stayed full. Without `whenFull` it
// calls write(2) only and leaves errno as it found it, so a signal handler may use it.
int writeAll(int fd, const void* bytes, std::size_t size, WhenFull whenFull = nullptr,
             void* context = nullptr) noexcept;

inline int writeAll(int fd, std::string_view bytes, WhenFull whenFull = nullptr,
                    void* context = nullptr) noexcept {
    return writeAll(fd, bytes.data(), bytes.size(), whenFull, context);
}

inline int writeAll(int fd, std::span<const std::uint8_t> bytes, WhenFull whenFull = nullptr,
                    void* context = nullptr) noexcept {
    return writeAll(fd, bytes.data(), bytes.size(), whenFull, context);
}

// True when `fd` can take bytes within `milliseconds` (false too when poll fails).
bool writableWithin(int fd, int milliseconds) noexcept;

// The `whenFull` of standard output and standard error when they are non-blocking: a slow
// write gets a moment (a quarter of a second), a terminal that nobody reads never holds the
// run or its ending up.
bool givenAMoment(int fd, void* context) noexcept;

}  // namespace briq
