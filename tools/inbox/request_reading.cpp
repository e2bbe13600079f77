/*
 * Reads and formats requests window by window, sharing each window among the calling thread and
 * some helpers. The threads draw indexes from a common counter and each writes only the line of
 * its index, so the lines need no lock and keep the order of the names. The filter and the folder
 * descriptor are shared by all threads and only read.
 */
#include "inbox/request_reading.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "inbox/stored_request.hpp"

namespace briq::inbox {

namespace {

// Enough requests at a time to keep every thread busy, few enough to keep memory small.
constexpr std::size_t kWindow = 4096;
constexpr unsigned kMostThreads = 8;

// The processors this process may run on, not all the machine has.
unsigned threadCount() {
    cpu_set_t allowed;
    // When the processors cannot be asked for, one thread does the work.
    const int count = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    return std::clamp(static_cast<unsigned>(count), 1u, kMostThreads);
}

}  // namespace

void formatRequests(int folder, std::span<const StoredName> names, const RequestFilter& filter,
                    ListFormat format, const std::function<void(const std::string&)>& take) {
    std::vector<std::string> lines(std::min(kWindow, names.size()));
    for (std::size_t start = 0; start < names.size(); start += kWindow) {
        const std::span<const StoredName> window = names.subspan(start, std::min(kWindow, names.size() - start));
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            // Relaxed order is enough: the counter only has to give each index out once, and
            // joining the helpers makes their lines visible.
            for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < window.size();) {
                // The slot may still hold a line of the previous window, which would be handed out
                // again if this request is skipped.
                lines[i].clear();
                if (!filter.mayMatch(window[i])) continue;
                const std::optional<StoredRequest> request = readStoredRequest(folder, window[i]);
                if (request && filter.matches(*request)) appendListLine(lines[i], format, *request);
            }
        };
        {
            std::vector<std::jthread> helpers;
            // One thread for each 64 names begun: 64 names need one, 130 need three, up to the
            // limit of threadCount.
            const unsigned wanted = std::min<std::size_t>(threadCount(), (window.size() + 63) / 64);
            // Counts from 1 because the calling thread works too. The helpers are joined at the
            // end of this block, before the lines are read.
            for (unsigned t = 1; t < wanted; ++t) helpers.emplace_back(work);
            work();
        }
        // Called from the calling thread only. Requests passed over arrive as empty strings, so
        // `take` has to accept those.
        for (std::size_t i = 0; i < window.size(); ++i) take(lines[i]);
    }
}

}  // namespace briq::inbox
