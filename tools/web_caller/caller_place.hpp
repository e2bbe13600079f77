#pragma once
// A place among the callers: a byte of RUN/places/held that no other caller holds a lock
// on, tried in this process from the one let go last or after the last one taken, so the
// last caller pays what the first does.

#include <string>

namespace web_caller {

struct CallerPlace {
    int lock = -1;   // held for as long as the caller is (closing it lets the place go); closed on exec
    int number = 0;  // 0: every place is held
};

// False when the places cannot be opened at all.
bool takePlace(const std::string& run, int callers, CallerPlace& place);

// The place let go, and named as the next one to try.
void letGo(CallerPlace& place);

// For the keeper of a caller process that died holding place `number` (the kernel has let
// it go): that place named as the next one to try.
void nameNext(const std::string& run, int number);

}  // namespace web_caller
