// Key-to-echo latency on a pseudo-terminal: the form typing an answer against a raw-mode
// program that waits as the form does (poll on its input and a wake-up pipe) and only
// writes each byte back, measured turn about in the same run so that the machine's mood is
// the same for both; once as the scheduler likes, once with the benchmark and both programs
// on one CPU, where every step of the way takes its turn on the same core.
// Where a process's code and data land (the addresses are random for every process) moves
// one process's median by a tenth either way, so each is run as several processes and the
// times of all of them count.


#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_report.hpp"
#include "pty_child.hpp"

namespace {

using namespace briq::bench;
using std::chrono::milliseconds;
using Micros = std::chrono::duration<double, std::micro>;

constexpr int kAnswerLength = 50;  // then rubbed out again, so the answer stays on its row
constexpr int kProcesses = 3;      // of each program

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

struct Typist {
    std::unique_ptr<PtyChild> child;
    bool form;
};

// One round of `keys` keys, typed into every process of the form and of the echo program in
// turn (the order turning each key); all on one CPU when given.
int round(int keys, std::optional<int> cpu) {
    const std::string how = cpu ? "pinned to CPU " + std::to_string(*cpu) : "unpinned";
    if (cpu && !pinToCpu(*cpu)) {
        report({"latency", how, "could not pin", "", Verdict::miss});
        return 1;
    }
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    std::vector<Typist> typists;
    for (int i = 0; i < kProcesses; ++i) {
        typists.push_back({std::make_unique<PtyChild>(BRIQ_REQ_BINARY, programEnvironment(true),
                                                      folder.path(), cpu),
                           true});
        typists.push_back({std::make_unique<PtyChild>(BRIQ_ECHO_BINARY, programEnvironment(true),
                                                      folder.path(), cpu),
                           false});
    }
    for (Typist& typist : typists) {
        if (typist.form && !typist.child->readUntilSeen("Choose the artist", milliseconds(5000))) {
            report({"latency", how + ": start", "the first question never came", "", Verdict::miss});
            return 1;
        }
        typist.child->readUntilQuiet(milliseconds(100), milliseconds(100));
    }
    Sampled formTimes, echoTimes;
    const std::size_t count = typists.size();
    for (int i = 0; i < keys; ++i) {
        const char key = static_cast<char>('a' + i % 26);
        for (std::size_t turn = 0; turn < count; ++turn) {
            Typist& typist = typists[(static_cast<std::size_t>(i) + turn) % count];
            if (!timeKey(*typist.child, key, typist.form ? formTimes : echoTimes)) {
                report({"latency", how + ": keys", "a key got no answer within 2 s", "", Verdict::miss});
                return 1;
            }
        }
        if ((i + 1) % kAnswerLength == 0) {
            for (Typist& typist : typists) {
                if (!typist.form) continue;
                typist.child->type(std::string(kAnswerLength, '\x7f'));
                typist.child->readUntilQuiet(milliseconds(50), milliseconds(2000));
            }
        }
    }
    const double formMedian = formTimes.at(0.5), echoMedian = echoTimes.at(0.5);
    char text[160];
    std::snprintf(text, sizeof text, "median %.0f us, p95 %.0f us", formMedian, formTimes.at(0.95));
    report({"latency", how + ": form, key to echo (" + std::to_string(keys) + " keys x " +
                           std::to_string(kProcesses) + ")",
            text, "", Verdict::info});
    std::snprintf(text, sizeof text, "median %.0f us, p95 %.0f us", echoMedian, echoTimes.at(0.95));
    report({"latency", how + ": polling echo program, key to echo", text, "", Verdict::info});
    const double over = formMedian / echoMedian;
    const double limit = cpu ? 1.2 : 1.5;
    report({"latency", how + ": form median / echo median", ratio(over) + " x",
            "<= " + ratio(limit).substr(0, 3) + " x", verdictOf(over <= limit)});
    return 0;
}

}  // namespace

int main() {
    const int keys = static_cast<int>(numberFromEnvironment("BRIQ_BENCH_KEYS", 300));
    int failures = round(keys, std::nullopt);
    failures += round(keys, benchCpu());
    return failures > 0 ? 1 : 0;
}
