// Start-up to the first paint, side by side in one run: the form, a C program painting the
// same page with ncursesw, the C++ one, and the raw echo program writing its one byte, each
// started on a bare pseudo-terminal, all on one CPU, in interleaved rounds (min, median, max).
// Beside the times: the dynamic loader's relocations (LD_DEBUG=statistics), the system calls
// until the first wait for a key (strace), and peak memory. Then a redirected run (the
// answers on standard input, the transcript to a file) against cat over the same bytes.
// BRIQ_BENCH_STARTUP_ROUNDS and BRIQ_BENCH_REDIRECTED_RUNS change the counts.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.hpp"
#include "ncurses_paint.hpp"
#include "pty_child.hpp"
#include "support/pty_run.hpp"
#include "vterm_picture.hpp"

extern char** environ;

namespace {

using namespace briq;
using namespace briq::bench;
using std::chrono::milliseconds;
using Millis = std::chrono::duration<double, std::milli>;

constexpr milliseconds kQuiet{100};  // nothing more for this long: the first paint is done
constexpr long kRssLimitKiB = 3789;  // 3.7 MiB, the form's peak before its start-up was cut

struct Contender {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return {};
    return {values.front(), values[values.size() / 2], values.back()};
}

std::string describe(const Spread& s, const char* unit) {
    char text[120];
    std::snprintf(text, sizeof text, "min %.2f / median %.2f / max %.2f %s", s.min, s.median, s.max, unit);
    return text;
}

struct Start {
    double milliseconds = -1;  // from the fork to the last byte of the first paint
    long rssKiB = -1;
};

// One start: the program on a fresh pseudo-terminal until its output has been quiet a while.
Start startOnce(const Contender& who, const std::string& folder, int cpu) {
    const auto start = PtyChild::Clock::now();
    PtyChild child(who.program, who.environment, folder, cpu, who.arguments);
    const std::string painted = child.readUntilQuiet(kQuiet, milliseconds(5000));
    if (painted.empty()) return {};
    Start s;
    s.milliseconds = Millis(child.lastOutputAt() - start).count();
    s.rssKiB = peakRssKiB(child.pid());
    return s;
}

// What the dynamic loader says of a start: its relocations then, and all it made in the end.
std::string relocations(const Contender& who, const std::string& folder, const std::string& scratch) {
    Contender traced = who;
    const std::string output = scratch + "/ld-statistics";
    traced.environment.push_back("LD_DEBUG=statistics");
    traced.environment.push_back("LD_DEBUG_OUTPUT=" + output);
    {
        PtyChild child(traced.program, traced.environment, folder, std::nullopt, traced.arguments);
        child.readUntilQuiet(kQuiet, milliseconds(5000));
    }
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
        if (entry.path().filename().string().rfind("ld-statistics", 0) != 0) continue;
        std::ifstream in(entry.path());
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(entry.path());
    }
    std::smatch at, final;
    const std::regex atStart(R"(\s+number of relocations: (\d+))");
    const std::regex atEnd(R"(final number of relocations: (\d+))");
    if (!std::regex_search(text, at, atStart)) return "not reported";
    std::string said = at[1].str() + " at start";
    if (std::regex_search(text, final, atEnd)) said += ", " + final[1].str() + " in all";
    return said;
}

// The system calls from the start until the program waits for its first key, by strace.
long systemCallsToFirstWait(const Contender& who, const std::string& folder, const std::string& scratch) {
    const std::string log = scratch + "/strace.log";
    std::vector<std::string> arguments{"-o", log, who.program};
    arguments.insert(arguments.end(), who.arguments.begin(), who.arguments.end());
    {
        PtyChild child("/usr/bin/strace", who.environment, folder, std::nullopt, arguments);
        child.readUntilQuiet(milliseconds(300), milliseconds(5000));
    }  // killed while it waits: the wait is the log's last, unfinished call
    std::ifstream in(log);
    long calls = 0;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '+' && line.rfind("---", 0) != 0 && line.find("<unfinished") == std::string::npos)
            ++calls;
    std::filesystem::remove(log);
    return calls > 0 ? calls : -1;  // the exec included
}

// The picture the form shows at its first question, as the ncurses programs are to paint it.
bool writeFormsPicture(bool utf8, const std::string& path) {
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    testing::PtyOptions options;
    options.directory = folder.path();
    options.encoding = utf8 ? testing::VtermEncoding::utf8 : testing::VtermEncoding::cp437;
    options.environment.push_back(std::string("TERM=") + terminalFor(utf8));
    testing::PtyRun run(BRIQ_REQ_BINARY, options);
    if (!run.waitForText("Choose the artist")) return false;
    run.settle(milliseconds(100));
    return writePicture(pictureOfTerminal(run.terminal(), !utf8), path);
}

int startUp(bool utf8, const std::string& scratch, int rounds, int cpu) {
    const std::string mode = utf8 ? "utf8" : "cp437";
    const std::string picture = scratch + "/" + mode + ".picture";
    if (!writeFormsPicture(utf8, picture)) {
        report({"start-up", mode + ": the form", "the first question never came", "", Verdict::miss});
        return 1;
    }
    // ncurses in raw CP437 paints with an entry without REP, as in the first-paint benchmark.
    std::vector<std::string> ncursesEnvironment = programEnvironment(utf8);
    if (!utf8) {
        const std::string terminfo = entryWithoutRepeat(terminalFor(utf8), scratch + "/terminfo");
        if (!terminfo.empty()) ncursesEnvironment.push_back("TERMINFO=" + terminfo);
    }
    const std::vector<std::string> ncursesArguments{picture, utf8 ? "utf8" : "cp437", utf8 ? "" : "bold"};
    const std::vector<Contender> contenders{
        {"the form", BRIQ_REQ_BINARY, {}, programEnvironment(utf8)},
        {"C ncursesw program", BRIQ_NCURSES_PAGE_C_BINARY, ncursesArguments, ncursesEnvironment},
        {"C++ ncurses program", BRIQ_NCURSES_PAGE_BINARY, ncursesArguments, ncursesEnvironment},
        {"raw echo program", BRIQ_ECHO_BINARY, {"--greet"}, programEnvironment(utf8)},
    };
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    // Each round starts every contender once, in turn, so that the machine's moods fall on all.
    std::vector<std::vector<double>> times(contenders.size());
    std::vector<long> rss(contenders.size(), -1);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const Start s = startOnce(contenders[i], folder.path(), cpu);
            if (s.milliseconds < 0) {
                report({"start-up", mode + ": " + contenders[i].name, "painted nothing", "", Verdict::miss});
                return 1;
            }
            times[i].push_back(s.milliseconds);
            rss[i] = std::max(rss[i], s.rssKiB);
        }
    }
    std::vector<Spread> spreads;
    for (const auto& t : times) spreads.push_back(spreadOf(t));
    const std::string pinned = " (pinned to CPU " + std::to_string(cpu) + ", " + std::to_string(rounds) + " rounds)";
    for (std::size_t i = 0; i < contenders.size(); ++i) {
        char memory[64];
        std::snprintf(memory, sizeof memory, "; peak RSS %.1f MiB", static_cast<double>(rss[i]) / 1024.0);
        report({"start-up", mode + ": " + contenders[i].name + " to first paint" + pinned,
                describe(spreads[i], "ms") + memory, "", Verdict::info});
    }
    const double overC = spreads[0].median / spreads[1].median;
    const double overEcho = spreads[0].median / spreads[3].median;
    report({"start-up", mode + ": the form / C ncursesw program (medians)", ratio(overC) + " x",
            "<= 1.0 x", verdictOf(overC <= 1.0)});
    report({"start-up", mode + ": the form / raw echo program (medians)", ratio(overEcho) + " x",
            "<= 2 x", verdictOf(overEcho <= 2.0)});
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(rss[0]) / 1024.0);
    report({"start-up", mode + ": the form's peak RSS", text, "<= 3.7 MiB", verdictOf(rss[0] > 0 && rss[0] <= kRssLimitKiB)});
    if (!utf8) return 0;  // the loader's and the kernel's share are the same in both modes
    for (std::size_t i = 0; i < 2; ++i) {
        report({"start-up", contenders[i].name + ": relocations", relocations(contenders[i], folder.path(), scratch),
                "", Verdict::info});
        const long calls = systemCallsToFirstWait(contenders[i], folder.path(), scratch);
        report({"start-up", contenders[i].name + ": system calls to the first wait for a key",
                calls < 0 ? "strace missing" : std::to_string(calls), "", Verdict::info});
    }
    return 0;
}

// One run of `program` with standard input and output on files, in `folder`; its wall time.
double runRedirected(const std::string& program, const std::string& folder, const std::string& input,
                     const std::string& output) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    std::vector<std::string> env{"LC_ALL=C.UTF-8", "TERM=xterm-256color", "PATH=/usr/bin:/bin", "HOME=/tmp"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto start = PtyChild::Clock::now();
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return Millis(PtyChild::Clock::now() - start).count();
}

// The answers file of a whole scripted run: the sample answers, CR after each, a key at the end.
const char kAnswers[] =
    "Mira\r555 0123\rThe Lighthouse\rGroup A\r\r\r\rKeeper\rOld Salt\rBlue and gold please\r\r\r\r\rq";

int redirectedRun(const std::string& scratch, int runs) {
    PictureDirectory folder(BRIQ_SHIPPED_PICTURE);
    const std::string input = scratch + "/answers.in";
    std::ofstream(input, std::ios::binary) << kAnswers;
    const std::string transcript = scratch + "/transcript.out";
    std::vector<double> form, cat;
    for (int i = 0; i < runs; ++i) {  // in turn, as for the start-up
        form.push_back(runRedirected(BRIQ_REQ_BINARY, folder.path(), input, transcript));
        cat.push_back(runRedirected("/bin/cat", folder.path(), input, scratch + "/cat.out"));
    }
    const auto bytes = std::filesystem::file_size(transcript);
    const Spread f = spreadOf(form), c = spreadOf(cat);
    double formTotal = 0, catTotal = 0;
    for (double t : form) formTotal += t;
    for (double t : cat) catTotal += t;
    const std::string over = " over " + std::to_string(runs) + " runs";
    report({"redirected run", "the form, answers in and transcript out (" + std::to_string(bytes) + " B)" + over,
            describe(f, "ms"), "", Verdict::info});
    report({"redirected run", "cat over the answers" + over, describe(c, "ms"), "", Verdict::info});
    const double perRun = formTotal / catTotal;
    report({"redirected run", "the form / cat, time per run", ratio(perRun) + " x", "<= 2 x",
            verdictOf(perRun <= 2.0)});
    return 0;
}

}  // namespace

int main() {
    char scratch[] = "/tmp/briq-bench-XXXXXX";
    if (::mkdtemp(scratch) == nullptr) return 2;
    const int rounds = static_cast<int>(numberFromEnvironment("BRIQ_BENCH_STARTUP_ROUNDS", 30));
    const int runs = static_cast<int>(numberFromEnvironment("BRIQ_BENCH_REDIRECTED_RUNS", 1000));
    const int cpu = benchCpu();
    int failures = 0;
    failures += startUp(true, scratch, rounds, cpu);
    failures += startUp(false, scratch, rounds, cpu);
    failures += redirectedRun(scratch, runs);
    std::filesystem::remove_all(scratch);
    return failures > 0 ? 1 : 0;
}
