// Bytes sent per key while typing an answer in the real program on a pseudo-terminal: a
// character at the end must cost its glyph alone; a character inserted in the middle of a
// 60-character answer the rewritten tail and one cursor move back; the editing keys what
// the terminal's cheapest ways cost (BS, CR, LF, ECH, EL where its entry has them).

#include <cstdio>
#include <string>

#include "bench_report.hpp"
#include "pty_child.hpp"
#include "terminal_ways.hpp"

namespace {

using namespace briq::bench;
using std::chrono::milliseconds;

constexpr const char* kLeft = "\x1b[D";
constexpr const char* kInsert = "\x1b[2~";
constexpr int kAnswerLength = 60;
constexpr int kTail = 30;    // characters behind the insertion point
constexpr int kInserts = 5;  // the answer still ends on its row

int relativeMoveBytes(int n) { return 3 + (n > 1 ? static_cast<int>(std::to_string(n).size()) : 0); }

std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += c == 0x1b ? std::string("\\e") : c < 32 ? "^" + std::string(1, static_cast<char>(c + 64)) : std::string(1, static_cast<char>(c));
    return out;
}

// The program on a pseudo-terminal at the first question; each key typed by itself, its
// answer read until the terminal has been quiet for `quiet`.
class FirstQuestion {
public:
    FirstQuestion(bool utf8, milliseconds quiet)
        : quiet_(quiet), program_(BRIQ_REQ_BINARY, programEnvironment(utf8), folder_.path()) {
        started_ = program_.readUntilSeen("Choose the artist", milliseconds(5000));
        if (started_) program_.readUntilQuiet(milliseconds(100), milliseconds(100));
    }
    bool started() const { return started_; }
    std::string key(const std::string& bytes) {
        program_.type(bytes);
        return program_.readUntilQuiet(quiet_, milliseconds(2000));
    }

private:
    milliseconds quiet_;
    PictureDirectory folder_{BRIQ_SHIPPED_PICTURE};
    PtyChild program_;
    bool started_ = false;
};

// Backspace, Left, Esc and Enter on an empty comment line, each by itself.
int editingKeys(bool utf8) {
    const std::string mode = std::string(utf8 ? "utf8" : "cp437") + " (" + terminalFor(utf8) + ")";
    FirstQuestion run(utf8, milliseconds(80));  // Esc waits 50 ms
    if (!run.started()) {
        report({"typing", mode + ": start", "the first question never came", "", Verdict::miss});
        return 1;
    }
    auto key = [&](const std::string& bytes) { return run.key(bytes); };
    struct Cost {
        const char* what;
        std::string setUp;  // typed first in one burst, its bytes not counted
        std::string key;
        std::size_t target;
    };
    // The least each costs by the ways the terminal's entry has: BS, else CUB.
    const BoundWays ways = boundWaysFor(terminalFor(utf8), !utf8);
    const std::size_t left = ways.backspace ? 1 : 3;
    const Cost costs[] = {
        {"backspace at the end of an answer", "abc", "\x7f", ways.backspace ? 3 : left + (ways.eraseCharacters ? 3 : 1 + left)},
        {"left", "", kLeft, left},
        // End, then 63 more after the two left: 65 characters, from column 15 to 79.
        {"esc clearing a 65-character answer", "\x1b[F" + std::string(63, 'e'), "\x1b", 12},
    };
    for (const Cost& cost : costs) {
        if (!cost.setUp.empty()) key(cost.setUp);
        const std::string sent = key(cost.key);
        report({"typing", mode + ": " + cost.what, std::to_string(sent.size()) + " B: " + printable(sent),
                "<= " + std::to_string(cost.target) + " B", verdictOf(sent.size() <= cost.target)});
    }
    // Through the other questions to the first comment line; Enter on it, empty, moves the
    // cursor straight down to the next one.
    for (int question = 1; question <= 9; ++question) key("\r");
    const std::string down = key("\r");
    report({"typing", mode + ": enter on an empty comment line", std::to_string(down.size()) + " B: " + printable(down),
            ways.lineFeed ? "<= 1 B" : "<= 3 B", verdictOf(down.size() <= (ways.lineFeed ? 1u : 3u))});
    return 0;
}

int measure(bool utf8) {
    const std::string mode = utf8 ? "utf8" : "cp437";
    FirstQuestion run(utf8, milliseconds(30));
    if (!run.started()) {
        report({"typing", mode + ": start", "the first question never came", "", Verdict::miss});
        return 1;
    }
    auto key = [&](const std::string& bytes) { return run.key(bytes); };

    std::size_t worstEnd = 0, totalEnd = 0;
    std::string worstEndBytes;
    for (int i = 0; i < kAnswerLength; ++i) {
        std::string sent = key(std::string(1, static_cast<char>('a' + i % 26)));
        totalEnd += sent.size();
        if (sent.size() > worstEnd) worstEnd = sent.size(), worstEndBytes = sent;
    }
    char text[200];
    std::snprintf(text, sizeof text, "mean %.2f B, max %zu B", static_cast<double>(totalEnd) / kAnswerLength, worstEnd);
    report({"typing", mode + ": key at the end of the answer", text, "1 B (the glyph)",
            verdictOf(worstEnd == 1 && totalEnd == static_cast<std::size_t>(kAnswerLength))});
    if (worstEnd != 1) std::printf("    worst: %s\n", printable(worstEndBytes).c_str());

    for (int i = 0; i < kTail; ++i) key(kLeft);
    key(kInsert);
    const std::size_t allowed = 1 + kTail + static_cast<std::size_t>(relativeMoveBytes(kTail));
    std::size_t worstInsert = 0, totalInsert = 0;
    std::string worstInsertBytes;
    for (int i = 0; i < kInserts; ++i) {
        std::string sent = key("X");
        totalInsert += sent.size();
        if (sent.size() > worstInsert) worstInsert = sent.size(), worstInsertBytes = sent;
    }
    std::snprintf(text, sizeof text, "mean %.1f B, max %zu B", static_cast<double>(totalInsert) / kInserts, worstInsert);
    report({"typing", mode + ": insert mid 60-char answer", text,
            "<= " + std::to_string(allowed) + " B (tail + move)", verdictOf(worstInsert <= allowed)});
    std::printf("    example: %s\n", printable(worstInsertBytes).c_str());
    return 0;
}

}  // namespace

int main() {
    int failures = measure(true);
    failures += measure(false);
    failures += editingKeys(true);
    failures += editingKeys(false);
    return failures > 0 ? 1 : 0;
}
