// The summary table of a bench run, from the results file the benchmarks appended to. A MISS
// is shown, counted and told, but does not fail the build: the figures are for reading.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_summary RESULTS-FILE\n");
        return 2;
    }
    // A file that cannot be opened yields no lines: the table then has only its headings, and both
    // counts are 0.
    std::ifstream in(argv[1]);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        // Exactly five fields per row, short rows padded with empty strings and long ones cut, so
        // the fixed indexes 0 to 4 below are valid even for a blank line.
        fields.resize(5);
        rows.push_back(fields);
    }
    // Starts from the lengths of the five headings, so a column is never narrower than its title;
    // a "first paint" row widens the first from 9 to 11.
    std::vector<std::size_t> width{9, 7, 6, 6, 7};
    for (const auto& row : rows)
        for (std::size_t i = 0; i < 5; ++i) width[i] = std::max(width[i], row[i].size());
    // Sees the widths by reference, so it must run after the loop above has settled them.
    auto line = [&](const std::vector<std::string>& row) {
        std::printf("| %-*s | %-*s | %-*s | %-*s | %-*s |\n", static_cast<int>(width[0]), row[0].c_str(),
                    static_cast<int>(width[1]), row[1].c_str(), static_cast<int>(width[2]),
                    row[2].c_str(), static_cast<int>(width[3]), row[3].c_str(),
                    static_cast<int>(width[4]), row[4].c_str());
    };
    std::printf("\nBenchmark summary\n");
    line({"benchmark", "measure", "figure", "target", "verdict"});
    line({std::string(width[0], '-'), std::string(width[1], '-'), std::string(width[2], '-'),
          std::string(width[3], '-'), std::string(width[4], '-')});
    int passes = 0, misses = 0;
    for (const auto& row : rows) {
        line(row);
        // Rows with the verdict "-" count towards neither total.
        if (row[4] == "PASS") ++passes;
        if (row[4] == "MISS") ++misses;
    }
    std::printf("\n%d PASS, %d MISS%s\n", passes, misses,
                misses > 0 ? "  <-- targets missed, see the rows marked MISS" : "");
    return 0;
}
