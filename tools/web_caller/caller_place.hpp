#pragma once
// A place among the callers: a place file of RUN/places that no other caller holds a lock
// on, tried in this process (no process per place), so the last caller pays little more
// than the first.

#include <string>

namespace web_caller {

struct CallerPlace {
    int lock = -1;   // held for as long as the caller is; closed on exec
    int number = 0;  // 0: every place is held
};

// False when a place file cannot be opened at all.
bool takePlace(const std::string& run, int callers, CallerPlace& place);

}  // namespace web_caller
