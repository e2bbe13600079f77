/*
 * Turns a request's state into the lines of its state file and back. What requestStateText writes,
 * parseRequestState reads.
 */
#include "inbox/request_state.hpp"

#include "inbox/key_value_lines.hpp"
#include "inbox/local_time.hpp"

namespace briq::inbox {

RequestState parseRequestState(std::string_view text) {
    RequestState state;
    // Unknown keys are passed over and a repeated key takes its last value. Anything but exactly
    // "yes" means no, and a time that cannot be read is left out without failing the rest.
    for (const auto& [key, value] : keyValueLines(text)) {
        if (key == "taken") state.taken = value == "yes";
        else if (key == "takenBy") state.takenBy = std::string(value);
        else if (key == "takenAt") state.takenAt = parseUtcStamp(value);
        else if (key == "done") state.done = value == "yes";
        else if (key == "doneAt") state.doneAt = parseUtcStamp(value);
    }
    return state;
}

std::string requestStateText(const RequestState& state) {
    std::string text = "taken = " + std::string(state.taken ? "yes" : "no") + "\n";
    // Name and time are written only for a taken request, so those of an untaken one do not
    // outlast a rewrite.
    if (state.taken) {
        text += "takenBy = " + state.takenBy + "\n";
        if (state.takenAt) text += "takenAt = " + utcStamp(*state.takenAt) + "\n";
    }
    text += "done = " + std::string(state.done ? "yes" : "no") + "\n";
    if (state.done && state.doneAt) text += "doneAt = " + utcStamp(*state.doneAt) + "\n";
    return text;
}

}  // namespace briq::inbox
