#pragma once
// One line per figure: what was measured, its target and PASS or MISS. Each line also goes
// to the results file named by BRIQ_BENCH_RESULTS, from which the summary table is made.

#include <string>

namespace briq::bench {

enum class Verdict { pass, miss, info };

struct Figure {
    std::string benchmark;  // e.g. "first paint"
    std::string measure;    // e.g. "utf8/16 colours: renderer vs bound"
    std::string value;      // e.g. "5321 B (1.04 x 5110 B)"
    std::string target;     // e.g. "<= 1.10 x bound"
    Verdict verdict = Verdict::info;
};

void report(const Figure& figure);

Verdict verdictOf(bool met);

// "1.04"
std::string ratio(double value);

}  // namespace briq::bench
