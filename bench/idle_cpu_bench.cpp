// CPU used while the form waits: at the first question and at the closing screen, whose key
// poll loop must not spin. BRIQ_BENCH_IDLE_SECONDS shortens the waits for a quick check.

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
    form.drainFor(milliseconds(static_cast<long long>(seconds * 1000)));
    const long long used = form.cpuNanoseconds() - before;
    const double percent = static_cast<double>(used) / (seconds * 1e9) * 100.0;
    char text[120];
    std::snprintf(text, sizeof text, "%.3f %% (%.1f ms in %.0f s)", percent, static_cast<double>(used) / 1e6, seconds);
    report({"idle CPU", what, text, "< 1 %", verdictOf(percent < 1.0)});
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
