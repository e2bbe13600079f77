/*
 * Prints each figure as one aligned line on stdout and, when the environment names a results file,
 * appends it there as five tab-separated fields. Both take the verdict's word from the same
 * helper, so they agree.
 */
#include "bench_report.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace briq::bench {

namespace {

const char* verdictText(Verdict v) {
    switch (v) {
        case Verdict::pass: return "PASS";
        case Verdict::miss: return "MISS";
        case Verdict::info: return "-";
    }
    return "-";
}

}  // namespace

Verdict verdictOf(bool met) { return met ? Verdict::pass : Verdict::miss; }

std::string ratio(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

void report(const Figure& f) {
    std::printf("%-12s %-44s %-34s target %-22s %s\n", f.benchmark.c_str(), f.measure.c_str(),
                f.value.c_str(), f.target.empty() ? "-" : f.target.c_str(), verdictText(f.verdict));
    std::fflush(stdout);
    const char* path = std::getenv("BRIQ_BENCH_RESULTS");
    if (path == nullptr || *path == '\0') return;
    // Opened in append mode for each figure, so rows from earlier calls and earlier programs stay.
    std::ofstream out(path, std::ios::app);
    // Fields must hold no tab or newline, since those separate fields and rows.
    out << f.benchmark << '\t' << f.measure << '\t' << f.value << '\t' << f.target << '\t'
        << verdictText(f.verdict) << '\n';
}

}  // namespace briq::bench
