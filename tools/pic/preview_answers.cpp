/*
 * Supplies the answers a preview types, either built-in samples or the lines of a file.
 * readAnswers puts each line through the checks in turn: count, control characters, conversion to
 * code page 437, then takeField. The first line to fail ends the reading, so callers look at
 * `error` before they use the answers.
 */
#include "pic/preview_answers.hpp"

#include "console/cp437.hpp"
#include "console/field_rules.hpp"
#include "console/utf8.hpp"

namespace briq::pic {

namespace {

// The line as code page 437, or empty when it is UTF-8 with a character that code page 437
// lacks. Bytes that are not UTF-8 are taken as code page 437 already.
std::optional<std::string> cp437Of(const std::string& line) {
    std::string out;
    for (std::string_view rest = line; !rest.empty();) {
        // Overlong forms, surrogates and values beyond Unicode are read for what they hold.
        const utf8::Decoded character = utf8::decodeFront(rest);
        // One sequence that does not decode makes the whole line count as code page 437: what
        // `out` has gathered is dropped and the original bytes go back.
        if (!character.complete()) return line;
        std::optional<std::uint8_t> byte = cp437::fromUnicode(character.codePoint);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        rest.remove_prefix(character.length);
    }
    return out;
}

}  // namespace

// These reach the form without passing through readAnswers, so a changed list must still have
// kAnswerCount entries, free of what the checks there refuse.
std::vector<std::string> sampleAnswers() {
    return {"Mira",
            "+1 555 0123",
            "The Lighthouse",
            "Harbour Net",
            "Coast Link",
            "",
            "",
            "Keeper",
            "Old Salt",
            "Blue and gold please",
            "with the lighthouse in the middle",
            "",
            "",
            ""};
}

AnswersRead readAnswers(std::span<const std::uint8_t> file) {
    AnswersRead read;
    std::size_t lineStart = 0;
    // A closing line feed adds no answer, since lineStart then equals the file's size; a blank
    // fifteenth line is still refused.
    for (std::size_t number = 1; lineStart < file.size(); ++number) {
        std::size_t end = lineStart;
        while (end < file.size() && file[end] != '\n') ++end;
        std::string line(file.begin() + static_cast<std::ptrdiff_t>(lineStart),
                         file.begin() + static_cast<std::ptrdiff_t>(end));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto fail = [&](const std::string& why) {
            read.error = "line " + std::to_string(number) + ": " + why;
            read.errorOffset = lineStart;
            return read;
        };
        if (number > kAnswerCount) return fail("the form asks only 14 questions");
        for (char c : line) {
            // Without the cast, a signed char would make bytes from 80H up negative and refuse
            // them as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("a control character cannot be typed as text");
        }
        std::optional<std::string> text = cp437Of(line);
        if (!text) return fail("a character that code page 437 lacks");
        if (!takeField(*text)) {
            return fail(
                "the form would ask again (\"Redo from start\"): a comma, or a quote"
                " other than around the whole answer");
        }
        read.answers.push_back(*text);
        lineStart = end + 1;
    }
    read.answers.resize(kAnswerCount);
    return read;
}

}  // namespace briq::pic
