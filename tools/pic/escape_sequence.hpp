#pragma once
// The syntax of the control sequences in ANSI art: ESC [, parameter bytes, intermediate
// bytes, one final byte. Only the syntax: what a sequence does is the reader's business.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace briq::pic {

struct EscapeSequence {
    std::size_t start = 0;        // offset of the ESC
    std::size_t length = 0;       // ESC to the final byte, both included
    std::vector<int> parameters;  // numbers between ';'; an empty one is 0
    bool plainParameters = true;  // only digits and ';', no intermediate bytes
    char final = 0;

    // The parameter at `index`, with `fallback` for one that is missing or 0.
    int parameterOr(std::size_t index, int fallback) const;
};

// Parses the sequence whose ESC is at `at`. The art ends at its last byte or at the first
// 0x1A. Throws InputError for ESC not followed by '[', for a byte that cannot stand in a
// sequence, for an overlong sequence and for one that the end of the art cuts off.
EscapeSequence parseEscape(std::span<const std::uint8_t> art, std::size_t at);

// The sequence as text for messages, e.g. "ESC[1;33m".
std::string describe(std::span<const std::uint8_t> art, const EscapeSequence& sequence);

}  // namespace briq::pic
