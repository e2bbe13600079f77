// A typed line as it may come: any bytes. The field must be what the rules of an entered line
// say, worked out here a character at a time, and it must survive being typed again: quoted,
// or as it is where that cannot change it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/field_rules.hpp"
#include "support/invariant.hpp"

namespace {

using briq::fuzzing::broken;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The rules, one character at a time.
std::optional<std::string> fieldByHand(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    std::string field;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) field += line[i];
        if (i < line.size()) ++i;  // the closing quote
    } else {
        for (; i < line.size() && line[i] != ','; ++i) field += line[i];
        while (!field.empty() && field.back() == ' ') field.pop_back();
    }
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i != line.size()) return std::nullopt;
    return field;
}

// Typed as it is, the field comes back unchanged unless a rule would take something off it.
bool survivesUnquoted(const std::string& field) {
    if (field.empty()) return true;
    return field.find(',') == std::string::npos && !isBlank(field.front()) &&
           field.front() != '"' && field.back() != ' ';
}

void expectField(std::string_view line, const std::string& field, const char* promise) {
    const std::optional<std::string> again = briq::takeField(line);
    if (!again || *again != field) broken(promise);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> field = briq::takeField(line);
    if (field != fieldByHand(line)) broken("the field the rules give");
    if (!field) return 0;

    if (field->size() > line.size()) broken("the field is part of the line");
    if (field->find('"') == std::string::npos) {
        expectField("\"" + *field + "\"", *field, "a quoted field comes back whole");
        expectField(" \t\n\"" + *field, *field, "a quote left open runs to the end of the line");
        expectField("\"" + *field + "\" \t\n", *field, "blanks after the closing quote are fine");
    }
    if (survivesUnquoted(*field)) expectField(*field, *field, "a plain field comes back as typed");
    return 0;
}
