#pragma once
// A headless machine for the form: the picture served from memory as the only file, keys
// typed from a script, a display that shows nothing. The form runs on it with its own code,
// and the page is caught where the user would see it: while the form waits for the first
// answer, and when the last answer is typed, just before Enter accepts it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/key_event.hpp"
#include "console/text_screen.hpp"
#include "form/upload_settings.hpp"

namespace briq::pic {

struct PreviewScreens {
    std::optional<TextScreen> firstQuestion;  // empty when the form never asked
    std::optional<TextScreen> lastAnswer;     // empty when it never got that far
    TextScreen end;                           // the page when the run ended
};

// Runs the form over `picture` (the bytes of a picture file), typing each answer and Enter.
PreviewScreens runFormHeadless(std::span<const std::uint8_t> picture,
                               const std::vector<std::string>& answers);

// The same run through to the closing screen, with `settings` as briq-req.ini, caught while
// it waits for its key (the request written in memory); empty when the form never got there.
std::optional<TextScreen> closingScreenHeadless(std::span<const std::uint8_t> picture,
                                                const std::vector<std::string>& answers,
                                                const UploadSettings& settings);

}  // namespace briq::pic
