#pragma once
// The string space of a real run: the heap, which refuses only when memory is exhausted.

#include "console/ports.hpp"

namespace briq {

StringSpace& heapStringSpace();

}  // namespace briq
