// Preloaded into the built program: every run on it is process 1 at one fixed microsecond,
// as in containers whose clock counts in coarse steps. Two runs then meet on one archive name.

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* when) {
    if (clock == CLOCK_REALTIME) {
        *when = {1798068301, 123456000};  // 2026-12-23 23:25:01.123456 UTC
        return 0;
    }
    static const auto next = reinterpret_cast<ClockGettime>(::dlsym(RTLD_NEXT, "clock_gettime"));
    return next(clock, when);
}

extern "C" pid_t getpid() { return 1; }
