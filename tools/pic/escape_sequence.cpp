/*
 * Scans one control sequence in a single forward pass, noting where the parameter bytes and the
 * intermediate bytes end, and turns the former into numbers. Malformed input throws before a
 * sequence is returned, so a caller never holds half of one. The text made for messages relies on
 * the start and length found by the scan, so it needs the same art.
 */
#include "pic/escape_sequence.hpp"

#include <algorithm>
#include <cstdio>

#include "pic/input_error.hpp"

namespace briq::pic {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;
constexpr std::size_t kLongestSequence = 64;  // art editors never write more than ~20
constexpr int kLargestParameter = 65535;      // keeps every count far from overflow

bool isParameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool isFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

std::string hexByte(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", b);
    return text;
}

// Opens with one 0 and adds another at each ';', so "1;;5" gives 1, 0, 5 and ";" gives 0, 0. No
// bytes at all give an empty list.
std::vector<int> numbers(std::span<const std::uint8_t> bytes) {
    std::vector<int> result{0};
    for (std::uint8_t b : bytes) {
        if (b == ';') {
            result.push_back(0);
        } else if (b >= '0' && b <= '9') {
            // The cap applies after each digit, so the product never passes 655359; "99999" ends
            // as 65535.
            result.back() = std::min(result.back() * 10 + (b - '0'), kLargestParameter);
        }
    }
    if (bytes.empty()) result.clear();
    return result;
}

}  // namespace

int EscapeSequence::parameterOr(std::size_t index, int fallback) const {
    if (index >= parameters.size() || parameters[index] == 0) return fallback;
    return parameters[index];
}

EscapeSequence parseEscape(std::span<const std::uint8_t> art, std::size_t at) {
    auto cutOff = [&] { return InputError(at, "escape sequence cut off by the end of the art"); };
    if (at + 1 >= art.size() || art[at + 1] == kEndOfText) throw cutOff();
    if (art[at + 1] != '[') {
        throw InputError(at, "ESC followed by " + hexByte(art[at + 1]) + " instead of '['");
    }
    EscapeSequence sequence;
    sequence.start = at;
    std::size_t i = at + 2;
    while (i < art.size() && isParameterByte(art[i])) ++i;
    const std::size_t parametersEnd = i;
    while (i < art.size() && isIntermediateByte(art[i])) ++i;
    // The final byte is not yet counted: 63 bytes before it pass, 64 do not.
    if (i - at >= kLongestSequence) {
        throw InputError(
            at, "escape sequence longer than " + std::to_string(kLongestSequence) + " bytes");
    }
    if (i >= art.size() || art[i] == kEndOfText) throw cutOff();
    // Reports the offending byte's own offset, not that of the ESC.
    if (!isFinalByte(art[i])) {
        throw InputError(i, "byte " + hexByte(art[i]) + " inside an escape sequence");
    }
    auto parameterBytes = art.subspan(at + 2, parametersEnd - (at + 2));
    sequence.parameters = numbers(parameterBytes);
    // Parameter bytes start at '0', so b <= '9' means a digit. "ESC[?25h" yields the number 25 but
    // is not plain.
    sequence.plainParameters =
        parametersEnd == i && std::all_of(parameterBytes.begin(), parameterBytes.end(),
                                          [](std::uint8_t b) { return b == ';' || b <= '9'; });
    sequence.final = static_cast<char>(art[i]);
    sequence.length = i + 1 - at;
    return sequence;
}

std::string describe(std::span<const std::uint8_t> art, const EscapeSequence& sequence) {
    // Leaves out the raw ESC byte, which a terminal would act on.
    auto bytes = art.subspan(sequence.start + 1, sequence.length - 1);
    return "ESC" + std::string(bytes.begin(), bytes.end());
}

}  // namespace briq::pic
