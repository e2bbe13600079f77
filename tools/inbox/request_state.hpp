#pragma once
// Whether a request was taken on, by whom and when, and whether it is done: the state file
// beside the request, `key = value` lines, so that the request's own bytes are never touched.
//
//   taken = yes
//   takenBy = Mira
//   takenAt = 2026-12-24T09:15:00Z
//   done = yes
//   doneAt = 2026-12-28T18:02:11Z

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace briq::inbox {

struct RequestState {
    bool taken = false;
    std::string takenBy;  // UTF-8, may be empty
    std::optional<std::time_t> takenAt;
    bool done = false;
    std::optional<std::time_t> doneAt;

    // "open", "taken" or "done".
    std::string_view word() const { return done ? "done" : taken ? "taken" : "open"; }
};

RequestState parseRequestState(std::string_view text);
std::string requestStateText(const RequestState& state);

}  // namespace briq::inbox
