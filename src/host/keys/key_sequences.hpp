#pragma once
// What terminals send for the keys of a PC keyboard: complete escape sequences and Esc pairs,
// mapped to the PC scan codes. Framing (where a sequence ends) is the decoder's job; this file
// only knows which finished sequence means which key.

#include <cstdint>
#include <optional>
#include <span>

namespace briq::keyseq {

// The scan code of a complete sequence that starts with Esc [ or Esc O (the whole sequence,
// Esc included), or nothing for a sequence that no key of the PC keyboard sends.
std::optional<std::uint8_t> scanCodeOf(std::span<const std::uint8_t> sequence);

// The scan code of the key that terminals send as Esc followed by `byte` (Alt with a letter,
// a digit, minus or equals), or nothing when Esc and that byte are two keys.
std::optional<std::uint8_t> escPairScanCode(std::uint8_t byte);

}  // namespace briq::keyseq
