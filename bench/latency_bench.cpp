// Key-to-echo latency on a pseudo-terminal: the form typing an answer against a raw-mode
// program that only writes each byte back, measured turn about in the same run so that the
// machine's mood is the same for both.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_report.hpp"
#include "pty_child.hpp"

namespace {

using namespace briq::bench;
using std::chrono::milliseconds;
using Micros = std::chrono::duration<double, std::micro>;

constexpr int kAnswerLength = 50;  // then rubbed out again, so the answer stays on its row

struct Sampled {
    std::vector<double> micros;
    double at(double fraction) {
        std::sort(micros.begin(), micros.end());
        return micros[static_cast<std::size_t>(fraction * static_cast<double>(micros.size() - 1))];
    }
};

// One key: the time from writing it to the first byte of the answer.
bool timeKey(PtyChild& child, char key, Sampled& into) {
    const auto sent = PtyChild::Clock::now();
    child.type(std::string(1, key));
    auto first = child.waitForOutput(milliseconds(2000));
    if (!first) return false;
    into.micros.push_back(Micros(*first - sent).count());
    child.readUntilQuiet(milliseconds(2), milliseconds(10));
    return true;
}

}  // namespace

int main() {
    const int keys = static_cast<int>(numberFromEnvironment("BRIQ_BENCH_KEYS", 300));
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    PtyChild form(BRIQ_REQ_BINARY, programEnvironment(true), folder.path());
    PtyChild echo(BRIQ_ECHO_BINARY, programEnvironment(true), folder.path());
    if (!form.readUntilSeen("Choose the artist", milliseconds(5000))) {
        report({"latency", "start", "the first question never came", "", Verdict::miss});
        return 1;
    }
    form.readUntilQuiet(milliseconds(100), milliseconds(100));
    Sampled formTimes, echoTimes;
    for (int i = 0; i < keys; ++i) {
        const char key = static_cast<char>('a' + i % 26);
        // Turn about, so neither always goes first.
        bool ok = (i % 2 == 0) ? timeKey(form, key, formTimes) && timeKey(echo, key, echoTimes)
                               : timeKey(echo, key, echoTimes) && timeKey(form, key, formTimes);
        if (!ok) {
            report({"latency", "keys", "a key got no answer within 2 s", "", Verdict::miss});
            return 1;
        }
        if ((i + 1) % kAnswerLength == 0) {
            form.type(std::string(kAnswerLength, '\x7f'));
            form.readUntilQuiet(milliseconds(50), milliseconds(2000));
        }
    }
    const double formMedian = formTimes.at(0.5), echoMedian = echoTimes.at(0.5);
    char text[160];
    std::snprintf(text, sizeof text, "median %.0f us, p90 %.0f us", formMedian, formTimes.at(0.9));
    report({"latency", "form, key to echo (" + std::to_string(keys) + " keys)", text, "", Verdict::info});
    std::snprintf(text, sizeof text, "median %.0f us, p90 %.0f us", echoMedian, echoTimes.at(0.9));
    report({"latency", "raw echo program, key to echo", text, "", Verdict::info});
    const double over = formMedian / echoMedian;
    report({"latency", "form median / echo median", ratio(over) + " x", "<= 1.5 x",
            verdictOf(over <= 1.5)});
    return 0;
}
