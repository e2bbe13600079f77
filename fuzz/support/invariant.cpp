/*
 * Reports one broken promise on the unbuffered stderr, then ends the process.
 */
#include "support/invariant.hpp"

#include <cstdio>
#include <cstdlib>

namespace briq::fuzzing {

void broken(const char* invariant) {
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

}  // namespace briq::fuzzing
