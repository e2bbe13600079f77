#pragma once
// What a fuzz target does when the code under test breaks one of its promises.

namespace briq::fuzzing {

// Names the promise on standard error and aborts, so that libFuzzer keeps the input.
[[noreturn]] void broken(const char* invariant);

}  // namespace briq::fuzzing
