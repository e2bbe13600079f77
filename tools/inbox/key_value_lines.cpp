/*
 * Cuts text into trimmed key and value pairs, returned as views into the caller's text, which must
 * outlive them.
 */
#include "inbox/key_value_lines.hpp"

namespace briq::inbox {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<std::pair<std::string_view, std::string_view>> keyValueLines(std::string_view text) {
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack its line end; the whole rest is then removed, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        // Only the first '=' divides the line, so "a = b=c" gives the key "a" and the value "b=c".
        pairs.emplace_back(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return pairs;
}

}  // namespace briq::inbox
