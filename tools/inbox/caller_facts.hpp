#pragma once
// What the form knew of the caller who made a request, from the drop file of the BBS that
// ran it: the caller file beside the request, UTF-8 `key = value` lines.

#include <string>
#include <string_view>

namespace briq::inbox {

struct CallerFacts {
    std::string format;  // which drop file told it
    std::string node;
    std::string callerName;
    std::string callerHandle;  // may be empty
    std::string bbsSoftware;   // may be empty
    std::string secondsLeft;   // the caller's time left when the form started
};

// Keys it does not know are passed over, so that a newer form's files still read.
CallerFacts parseCallerFacts(std::string_view text);

}  // namespace briq::inbox
