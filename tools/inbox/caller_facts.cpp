/*
 * Fills a CallerFacts from `key = value` text through a table that pairs each known key with the
 * member it sets.
 */
#include "inbox/caller_facts.hpp"

#include "inbox/key_value_lines.hpp"

namespace briq::inbox {

namespace {

struct CallerKey {
    std::string_view key;
    std::string CallerFacts::*field;
};

constexpr CallerKey kKeys[] = {
    {"format", &CallerFacts::format},
    {"node", &CallerFacts::node},
    {"callerName", &CallerFacts::callerName},
    {"callerHandle", &CallerFacts::callerHandle},
    {"bbsSoftware", &CallerFacts::bbsSoftware},
    {"secondsLeft", &CallerFacts::secondsLeft},
};

}  // namespace

// A key given twice keeps its last value, and a missing key leaves its field empty. Values are
// copied, so the facts may outlive the text.
CallerFacts parseCallerFacts(std::string_view text) {
    CallerFacts facts;
    for (const auto& [key, value] : keyValueLines(text))
        for (const CallerKey& known : kKeys)
            if (key == known.key) facts.*known.field = std::string(value);
    return facts;
}

}  // namespace briq::inbox
