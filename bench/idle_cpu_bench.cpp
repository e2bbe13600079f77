// What waiting costs: at the first question and at the closing screen, whose key poll loop
// must neither spin nor wake the process. Counted over the wait as the process's voluntary
// context switches (each one a wake-up after a sleep), its CPU clock ticks and its CPU time.
// BRIQ_BENCH_IDLE_SECONDS shortens the waits for a quick check.

#include <cstdio>
#include <string>

#include "bench_report.hpp"
#include "pty_child.hpp"

namespace {

using namespace briq::bench;
using std::chrono::milliseconds;

constexpr const char* kAnswers[] = {"Mira", "555 0123", "The Lighthouse", "Group A", "", "", "",
                                    "Keeper", "Old Salt", "Blue and gold please", "", "", "", ""};

void measureWait(PtyChild& form, const std::string& what, double seconds) {
    const long long before = form.cpuNanoseconds();
    const long switchesBefore = voluntarySwitches(form.pid());
    const long ticksBefore = cpuTicks(form.pid());
    form.drainFor(milliseconds(static_cast<long long>(seconds * 1000)));
    const long long used = form.cpuNanoseconds() - before;
    const long wakeUps = voluntarySwitches(form.pid()) - switchesBefore;
    const long ticks = cpuTicks(form.pid()) - ticksBefore;
    const double percent = static_cast<double>(used) / (seconds * 1e9) * 100.0;
    char text[120];
    std::snprintf(text, sizeof text, "%.2f per s (%ld in %.0f s), %ld CPU ticks", static_cast<double>(wakeUps) / seconds,
                  wakeUps, seconds, ticks);
    report({"idle", what + ": wake-ups", text, "0 per s, 0 ticks", verdictOf(wakeUps == 0 && ticks == 0)});
    std::snprintf(text, sizeof text, "%.4f %% (%.3f ms in %.0f s)", percent, static_cast<double>(used) / 1e6, seconds);
    report({"idle", what + ": CPU", text, "< 0.01 %", verdictOf(percent < 0.01)});
}

}  // namespace

int main() {
    const double seconds = numberFromEnvironment("BRIQ_BENCH_IDLE_SECONDS", 10);
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    PtyChild form(BRIQ_REQ_BINARY, programEnvironment(true), folder.path());
    if (!form.readUntilSeen("Choose the artist", milliseconds(5000))) {
        report({"idle CPU", "start", "the first question never came", "", Verdict::miss});
        return 1;
    }
    form.drainFor(milliseconds(300));
    measureWait(form, "waiting at the first question", seconds);
    for (const char* answer : kAnswers) {
        form.type(answer);
        form.type("\r");
        form.readUntilQuiet(milliseconds(50), milliseconds(2000));
    }
    if (!form.readUntilSeen("logon as:", milliseconds(5000))) {
        report({"idle CPU", "closing screen", "never came", "", Verdict::miss});
        return 1;
    }
    form.drainFor(milliseconds(300));
    measureWait(form, "waiting at the closing screen", seconds);
    form.type(" ");
    if (form.waitForExit(milliseconds(5000)) != 0) {
        report({"idle CPU", "end", "the run did not end normally", "", Verdict::miss});
        return 1;
    }
    return 0;
}
