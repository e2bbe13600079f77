#pragma once
// The answers a preview types: fourteen lines of code page 437 text that the form accepts
// as they are.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace briq::pic {

inline constexpr std::size_t kAnswerCount = 14;

std::vector<std::string> sampleAnswers();

struct AnswersRead {
    std::vector<std::string> answers;  // always kAnswerCount; missing lines are empty answers
    std::optional<std::string> error;  // "line N: ..." when the file cannot be typed as it is
    std::size_t errorOffset = 0;       // the byte where the offending line starts
};

// Lines end with LF or CR LF. Text that is valid UTF-8 is turned into code page 437.
AnswersRead readAnswers(std::span<const std::uint8_t> file);

}  // namespace briq::pic
