#include "run/run_end.hpp"

namespace briq {

void breakRun() { throw BreakRequested{}; }

}  // namespace briq
