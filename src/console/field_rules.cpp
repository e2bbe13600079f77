/*
 * Cuts one field out of a typed line by moving a single position past leading blanks, the field
 * and trailing blanks. The line is accepted when that position reaches its end. fieldOf returns a
 * view into the caller's text, which has to outlive it, and takeField returns an owned copy.
 */
#include "console/field_rules.hpp"

namespace briq {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::size_t skipBlanks(std::string_view line, std::size_t at) {
    while (at < line.size() && isBlank(line[at])) ++at;
    return at;
}

}  // namespace

std::optional<std::string_view> fieldOf(std::string_view line) {
    std::size_t at = skipBlanks(line, 0);
    std::string_view field;
    if (at < line.size() && line[at] == '"') {
        // A missing closing quote is accepted: the field then runs to the end of the line. Commas
        // inside quotes are plain text.
        const std::size_t close = line.find('"', at + 1);
        const std::size_t end = close == std::string_view::npos ? line.size() : close;
        field = line.substr(at + 1, end - at - 1);
        at = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        // A blank line gives an empty field, not a malformed one.
        const std::size_t comma = line.find(',', at);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        field = line.substr(at, end - at);
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        at = end;
    }
    // An unquoted field stops on its comma, so "a, b" leaves at on 1 and is refused here.
    if (skipBlanks(line, at) != line.size()) return std::nullopt;
    return field;
}

std::optional<std::string> takeField(std::string_view line) {
    const std::optional<std::string_view> field = fieldOf(line);
    if (!field) return std::nullopt;
    return std::string(*field);
}

}  // namespace briq
