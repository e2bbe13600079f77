// Cost flat in the size of the input: a 10 MiB paste into an answer and a flood of random
// key bytes, in both encodings, on a pseudo-terminal. The program must read only as fast as
// it works, so memory stays flat, the paste is worked through at once and the next key is
// answered straight after; and the bells of a refused paste are heard once per sync, not
// once per refused group, and never more than ten a second: what goes back to the caller
// during each flood is counted. BRIQ_BENCH_FLOOD_SECONDS shortens the flood.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench_report.hpp"
#include "pty_child.hpp"

namespace {

using namespace briq::bench;
using std::chrono::milliseconds;
using Seconds = std::chrono::duration<double>;
using Millis = std::chrono::duration<double, std::milli>;

constexpr long kRssLimitKiB = 8 * 1024;

std::string mib(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024.0);
    return text;
}

bool started(PtyChild& program, const std::string& mode, const char* what) {
    if (program.readUntilSeen("Choose the artist", milliseconds(5000))) {
        program.readUntilQuiet(milliseconds(100), milliseconds(100));
        return true;
    }
    report({what, mode + ": start", "the first question never came", "", Verdict::miss});
    return false;
}

// What a flood sent back to the caller: its bytes, and its bells, at most ten a second.
void reportToCaller(const char* what, const std::string& measure, const std::string& out, double seconds) {
    const long bells = static_cast<long>(std::count(out.begin(), out.end(), '\a'));
    // One bell at the start, then one per tenth of a second at most.
    const long allowed = 1 + static_cast<long>(seconds * 10.0);
    char text[160];
    std::snprintf(text, sizeof text, "%zu B in %.2f s (%.0f B/s), %ld BEL of at most %ld", out.size(),
                  seconds, static_cast<double>(out.size()) / seconds, bells, allowed);
    report({what, measure, text, "<= 10 bells a second", verdictOf(bells <= allowed)});
}

// The time from typing a key to the first byte of its answer on the screen.
std::optional<double> answerTime(PtyChild& program, const std::string& key) {
    program.readUntilQuiet(milliseconds(200), milliseconds(200));
    const auto sent = PtyChild::Clock::now();
    program.type(key);
    auto first = program.waitForOutput(milliseconds(5000));
    if (!first) return std::nullopt;
    return Millis(*first - sent).count();
}

void paste(bool utf8) {
    const std::string mode = utf8 ? "utf8" : "cp437";
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    PtyChild program(BRIQ_REQ_BINARY, programEnvironment(utf8), folder.path());
    if (!started(program, mode, "paste")) return;
    std::string letters(10 << 20, 'a');
    for (std::size_t i = 0; i < letters.size(); ++i) letters[i] = static_cast<char>('a' + i % 26);
    const auto start = PtyChild::Clock::now();
    std::string out = program.paste(letters);
    const double pasting = Seconds(PtyChild::Clock::now() - start).count();
    program.type("\r");  // the paste ends; Enter then brings the next question
    const bool next = program.readUntilSeen("What is the bbs number", milliseconds(30000));
    const double took = Seconds(PtyChild::Clock::now() - start).count();
    const long rss = peakRssKiB(program.pid());
    reportToCaller("paste", mode + ": 10 MiB of letters, to the caller while pasted", out, pasting);
    char text[120];
    std::snprintf(text, sizeof text, "%.2f s", took);
    report({"paste", mode + ": 10 MiB of letters into an answer", next ? text : "never done",
            "< 1 s", verdictOf(next && took < 1.0)});
    report({"paste", mode + ": peak RSS after it", mib(rss), "< 8 MiB", verdictOf(rss > 0 && rss < kRssLimitKiB)});
    if (auto answered = answerTime(program, "x")) {
        std::snprintf(text, sizeof text, "%.2f ms", *answered);
        report({"paste", mode + ": the next key, answered after", text, "< 20 ms", verdictOf(*answered < 20)});
    } else {
        report({"paste", mode + ": the next key", "no answer", "< 20 ms", Verdict::miss});
    }
}

void bells() {
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    PtyChild program(BRIQ_REQ_BINARY, programEnvironment(true), folder.path());
    if (!started(program, "utf8", "bells")) return;
    constexpr std::size_t kPaste = 100 * 1000;
    std::string out = program.paste(std::string(kPaste, 'b'));
    out += program.readUntilQuiet(milliseconds(200), milliseconds(2000));
    const auto rung = std::count(out.begin(), out.end(), '\a');
    const std::size_t refused = (kPaste - 255) / 16;
    char text[120];
    std::snprintf(text, sizeof text, "%ld BEL bytes for about %zu refused groups", static_cast<long>(rung), refused);
    report({"bells", "utf8: 100 KB paste into an answer", text, "<= 1 per sync",
            verdictOf(rung >= 1 && static_cast<std::size_t>(rung) < refused / 4)});
    // And a long one, longer than a tenth of a second: its bells come ten a second at most.
    const auto start = PtyChild::Clock::now();
    std::string longOut = program.paste(std::string(10 << 20, 'b'));
    reportToCaller("bells", "utf8: 10 MiB paste into a full answer, to the caller", longOut,
                   Seconds(PtyChild::Clock::now() - start).count());
}

void flood(bool utf8, double seconds) {
    const std::string mode = utf8 ? "utf8" : "cp437";
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    PtyChild program(BRIQ_REQ_BINARY, programEnvironment(utf8), folder.path());
    if (!started(program, mode, "flood")) return;
    std::mt19937 random(12);
    std::string chunk(64 * 1024, '\0');
    int before1 = 0, before2 = 0;  // the bytes before, across chunks
    const auto until = PtyChild::Clock::now() + std::chrono::duration<double>(seconds);
    std::size_t sent = 0;
    std::string toCaller;
    const auto started = PtyChild::Clock::now();
    while (PtyChild::Clock::now() < until) {
        for (char& c : chunk) {
            // Neither Ctrl-C nor Enter, so the answer never ends; under UTF-8 not their
            // glyphs either (U+2665 and U+266A), which are typed as those codes.
            int b;
            do b = static_cast<int>(random() & 0xFF);
            while (b == 3 || b == 13 || (before2 == 0xE2 && before1 == 0x99 && (b == 0xA5 || b == 0xAA)));
            before2 = before1;
            before1 = b;
            c = static_cast<char>(b);
        }
        toCaller += program.paste(chunk);
        sent += chunk.size();
    }
    reportToCaller("flood", mode + ": random key bytes, to the caller", toCaller,
                   Seconds(PtyChild::Clock::now() - started).count());
    const long rss = peakRssKiB(program.pid());
    if (const int status = program.waitForExit(milliseconds(0)); status >= 0) {
        report({"flood", mode + ": random key bytes", "the run ended, status " + std::to_string(status),
                "runs on", Verdict::miss});
        return;
    }
    program.readUntilQuiet(milliseconds(300), milliseconds(300));
    const long ticksBefore = cpuTicks(program.pid());
    program.drainFor(milliseconds(1000));
    const long ticksAfter = cpuTicks(program.pid());
    char text[160];
    std::snprintf(text, sizeof text, "%s after %.0f s (%.1f MiB typed)", mib(rss).c_str(), seconds,
                  static_cast<double>(sent) / (1 << 20));
    report({"flood", mode + ": random key bytes, peak RSS", text, "< 8 MiB",
            verdictOf(rss > 0 && rss < kRssLimitKiB)});
    std::snprintf(text, sizeof text, "%ld CPU ticks in the second after it", ticksAfter - ticksBefore);
    report({"flood", mode + ": quiet once it stops", text, "0 ticks", verdictOf(ticksAfter == ticksBefore)});
    if (auto answered = answerTime(program, "\x14")) {  // Ctrl-T always changes row 25
        std::snprintf(text, sizeof text, "%.2f ms", *answered);
        report({"flood", mode + ": the next key, answered after", text, "< 20 ms", verdictOf(*answered < 20)});
    } else {
        report({"flood", mode + ": the next key", "no answer", "< 20 ms", Verdict::miss});
    }
}

}  // namespace

int main() {
    const double seconds = numberFromEnvironment("BRIQ_BENCH_FLOOD_SECONDS", 15);
    if (std::getenv("BRIQ_BENCH_ONLY_FLOOD") == nullptr) {
        paste(true);
        paste(false);
        bells();
        flood(false, seconds);
    }
    flood(true, seconds);
    return 0;
}
