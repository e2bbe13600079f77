#include "form/upload_settings.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "console/ascii_case.hpp"
#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace briq {

namespace {

// How a value is taken: text shown on the page goes to code page 437; a path goes to the
// file system byte for byte; minutes are a positive number.
enum class ValueKind { shownText, path, minutes };

struct SettingKey {
    std::string_view name;
    std::string UploadSettings::*field;  // nullptr for the idle limit, which is a number
    ValueKind kind;
};

constexpr SettingKey kKeys[] = {
    {"boardName", &UploadSettings::boardName, ValueKind::shownText},
    {"boardNumber", &UploadSettings::boardNumber, ValueKind::shownText},
    {"logonName", &UploadSettings::logonName, ValueKind::shownText},
    {"password", &UploadSettings::password, ValueKind::shownText},
    {"archiveFolder", &UploadSettings::archiveFolder, ValueKind::path},
    {"idleMinutes", nullptr, ValueKind::minutes},
};
constexpr std::size_t kKeyCount = std::size(kKeys);

// "expected a, b or c", from the table.
std::string expectedKeys() {
    std::string text = "expected ";
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (i > 0) text += i + 1 == kKeyCount ? " or " : ", ";
        text += kKeys[i].name;
    }
    return text;
}
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Longer keys, or keys with unprintable bytes, are not echoed in an error line.
constexpr std::size_t kLongestEchoedKey = 40;

std::optional<std::size_t> keyIndex(std::string_view key) {
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (ascii::equalAnyCase(key, kKeys[i].name)) return i;
    return std::nullopt;
}

bool echoable(std::string_view key) {
    if (key.size() > kLongestEchoedKey) return false;
    for (char c : key)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

// The value in code page 437, when it is well-formed UTF-8 (no bad lead or continuation
// byte, overlong form, surrogate, nor beyond U+10FFFF) of characters that code page 437 has.
// ASCII stays as it is, control characters included.
std::optional<std::string> utf8ToCp437(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        std::optional<char32_t> c = utf8::takeCodePoint(text);
        if (!c) return std::nullopt;
        if (*c < 0x80) {
            out += static_cast<char>(*c);
            continue;
        }
        std::optional<std::uint8_t> b = cp437::fromUnicode(*c);
        if (!b) return std::nullopt;
        out += static_cast<char>(*b);
    }
    return out;
}

// A positive number written as plain decimals (10, 0.5, .25): no sign, exponent or name
// such as inf, which the number reader would take too.
std::optional<double> positiveMinutes(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value > 0))
        return std::nullopt;
    return value;
}

struct FoundValue {
    std::size_t line = 0;  // 0: not in the file
    std::string_view text;
};

class Parser {
public:
    explicit Parser(std::string_view fileName) : fileName_(fileName) {}

    // Takes one line, without its line end; false after an error.
    bool takeLine(std::size_t number, std::string_view line);
    std::string_view error() const { return error_; }
    UploadSettings settings() const;

private:
    bool fail(std::size_t number, std::string_view what, std::string_view quoted = {},
              std::string_view after = {});

    std::string_view fileName_;
    std::array<FoundValue, kKeyCount> found_{};
    std::optional<double> idleMinutes_;
    std::string error_;
};

bool Parser::fail(std::size_t number, std::string_view what, std::string_view quoted,
                  std::string_view after) {
    error_ = std::string(fileName_) + " line " + std::to_string(number) + ": " +
             std::string(what);
    if (!quoted.empty()) error_ += " '" + std::string(quoted) + "'";
    error_ += after;
    return false;
}

bool Parser::takeLine(std::size_t number, std::string_view line) {
    if (line.find('\0') != std::string_view::npos)
        return fail(number, "holds a NUL byte (the file must be plain text)");
    std::string_view text = ascii::trimBlanks(line);
    if (text.empty() || text.front() == '#' || text.front() == ';') return true;
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return fail(number, "expected 'key = value', a comment (# or ;) or a blank line");
    std::string_view key = ascii::trimBlanks(text.substr(0, equals));
    if (key.empty()) return fail(number, "no key before '='");
    std::optional<std::size_t> index = keyIndex(key);
    if (!index) {
        std::string after = " (" + expectedKeys() + ")";
        return echoable(key) ? fail(number, "unknown key", key, after)
                             : fail(number, "unknown key", {}, after);
    }
    FoundValue& found = found_[*index];
    if (found.line != 0) {
        return fail(number, "key", kKeys[*index].name,
                    " given twice (first on line " + std::to_string(found.line) + ")");
    }
    found = {number, ascii::trimBlanks(text.substr(equals + 1))};
    if (kKeys[*index].kind == ValueKind::minutes) {
        idleMinutes_ = positiveMinutes(found.text);
        if (!idleMinutes_)
            return fail(number, "idleMinutes must be a positive number of minutes, as 10 or 0.5");
    }
    return true;
}

UploadSettings Parser::settings() const {
    std::array<std::optional<std::string>, kKeyCount> converted;
    bool allConverted = true;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (kKeys[i].kind != ValueKind::shownText) continue;
        converted[i] = utf8ToCp437(found_[i].text);
        allConverted = allConverted && converted[i].has_value();
    }
    UploadSettings settings;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (found_[i].line == 0 || kKeys[i].field == nullptr) continue;
        const bool asConverted = allConverted && kKeys[i].kind == ValueKind::shownText;
        settings.*kKeys[i].field = asConverted ? *converted[i] : std::string(found_[i].text);
    }
    settings.idleMinutes = idleMinutes_;
    return settings;
}

}  // namespace

UploadSettingsResult parseUploadSettings(std::string_view content, std::string_view fileName) {
    if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
    Parser parser(fileName);
    std::size_t number = 0;
    while (!content.empty()) {
        // A line ends at LF, CR LF or a CR alone, as old editors write them.
        const std::size_t end = content.find_first_of("\r\n");
        const std::string_view line = content.substr(0, end);
        std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
        if (end != std::string_view::npos && content[end] == '\r' &&
            content.substr(next).starts_with('\n'))
            ++next;
        content.remove_prefix(next);
        if (!parser.takeLine(++number, line))
            return {UploadSettings{}, std::string(parser.error())};
    }
    return {parser.settings(), {}};
}

}  // namespace briq
