// The inbox on a large archive: 100,000 requests named as the form names its copies, a
// caller file beside half of them and a state file beside every tenth, listed by the built
// briq-req-inbox as a table, as CSV and as JSON; wall time and peak memory of each. The files
// were just written, so they are in the page cache, as in an archive that is used. The list
// spreads its reads over the processors it may use; on one alone it is timed too.
// BRIQ_BENCH_INBOX_REQUESTS sets another count.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_report.hpp"
#include "form/request_file.hpp"
#include "host/files/archive_folder.hpp"
#include "support/scratch_directory.hpp"

namespace {

using namespace briq::bench;
using Seconds = std::chrono::duration<double>;

constexpr double kTargetSeconds = 1.0;

briq::RequestAnswers answersOf(std::size_t n) {
    briq::RequestAnswers answers;
    const char* artists[] = {"Mira", "Keeper", "Old Salt", "Lantern", "Gull"};
    answers.artist = artists[n % 5];
    answers.bbsNumber = "555 " + std::to_string(1000 + n % 9000);
    answers.bbsName = "The Lighthouse " + std::to_string(n);
    answers.affiliations = "Group A";
    answers.sysops = "Keeper";
    answers.coSysops = "Old Salt";
    answers.comment1 = "Blue and gold please, with the harbour at night and a \xDB\xB2\xB1\xB0 fade";
    answers.comment2 = std::string(n % 200, 'x');
    return answers;
}

void write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The archive, made as nodes of a board would have filled it over the years.
void fillArchive(const std::string& folder, std::size_t count) {
    const std::time_t start = 1798068301;  // 2026-12-23
    for (std::size_t n = 0; n < count; ++n) {
        const std::timespec when{start - static_cast<std::time_t>(n) * 900, static_cast<long>(n % 1000) * 1000};
        std::string name = briq::archiveName(when, "bbs" + std::to_string(n % 4), 4000 + static_cast<long>(n % 30000));
        write(folder + "/" + name, briq::requestFileContent(answersOf(n)));
        const std::string base = folder + "/" + name.substr(0, name.size() - 4);
        if (n % 2 == 0)
            write(base + ".CALLER", "format = DOOR.SYS\nnode = " + std::to_string(n % 8) +
                                        "\ncallerName = Caller " + std::to_string(n) + "\nsecondsLeft = 1800\n");
        if (n % 10 == 0) write(base + ".STATE", "taken = yes\ntakenBy = Mira\ntakenAt = 2026-12-24T09:15:00Z\ndone = no\n");
    }
}

struct Timed {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// `oneCpu`: pinned to the first processor, as on a small machine where the list cannot
// spread its reads over several.
Timed runInbox(const std::vector<std::string>& arguments, bool oneCpu = false) {
    std::vector<std::string> words = {BRIQ_INBOX_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (oneCpu) {
            cpu_set_t first;
            CPU_ZERO(&first);
            CPU_SET(0, &first);
            ::sched_setaffinity(0, sizeof first, &first);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int raw = 0;
    rusage usage{};
    ::wait4(pid, &raw, 0, &usage);
    Timed timed;
    timed.seconds = Seconds(std::chrono::steady_clock::now() - start).count();
    timed.peakKiB = usage.ru_maxrss;
    timed.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return timed;
}

}  // namespace

int main() {
    std::size_t count = 100000;
    if (const char* wanted = std::getenv("BRIQ_BENCH_INBOX_REQUESTS")) count = std::strtoul(wanted, nullptr, 10);
    briq::testing::ScratchDirectory folder;
    fillArchive(folder.path(), count);
    const std::string counted = std::to_string(count) + " requests";
    struct Way {
        const char* what;
        std::vector<std::string> arguments;
        bool oneCpu = false;
    };
    const Way ways[] = {
        {"list, table", {"--archive", folder.path(), "list"}},
        {"list --format csv", {"--archive", folder.path(), "list", "--format", "csv"}},
        {"list --format json", {"--archive", folder.path(), "list", "--format", "json"}},
        {"list --artist mira --open", {"--archive", folder.path(), "list", "--artist", "mira", "--open"}},
        {"list, table, on one CPU", {"--archive", folder.path(), "list"}, true},
        {"list --format json, on one CPU", {"--archive", folder.path(), "list", "--format", "json"}, true},
    };
    runInbox(ways[0].arguments);  // once, so that every way finds the same warm cache
    for (const Way& way : ways) {
        Timed best;
        for (int round = 0; round < 3; ++round) {
            const Timed timed = runInbox(way.arguments, way.oneCpu);
            if (round == 0 || timed.seconds < best.seconds) best = timed;
        }
        char figure[96];
        std::snprintf(figure, sizeof figure, "%.3f s, peak RSS %.1f MiB", best.seconds,
                      static_cast<double>(best.peakKiB) / 1024.0);
        // The target is this machine's; on one processor the figure is for reading.
        const bool met = best.status == 0 && best.seconds < kTargetSeconds;
        report({"inbox", counted + ": " + way.what, best.status == 0 ? figure : "failed",
                way.oneCpu ? "(< 1 s here)" : "< 1 s", way.oneCpu ? Verdict::info : verdictOf(met)});
    }
    return 0;
}
