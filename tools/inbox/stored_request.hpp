#pragma once
// One request of the archive as the inbox knows it: its answers (or why they cannot be
// read), its raw bytes, and what the files beside it say.

#include <optional>
#include <string>

#include "form/request_answers.hpp"
#include "inbox/archive_listing.hpp"
#include "inbox/caller_facts.hpp"
#include "inbox/request_state.hpp"

namespace briq::inbox {

struct StoredRequest {
    StoredName stored;
    std::string content;                    // the file's bytes, code page 437
    std::optional<RequestAnswers> answers;  // none: unreadable
    std::string fault;                      // why it is unreadable
    std::optional<CallerFacts> caller;
    RequestState state;
};

// The request named by `stored` in the open folder; nothing when it is gone by now.
std::optional<StoredRequest> readStoredRequest(int folder, const StoredName& stored);

}  // namespace briq::inbox
