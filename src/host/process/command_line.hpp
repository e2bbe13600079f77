#pragma once
// The two arguments the program answers itself, before anything else happens: --help and
// --version. BBS software passes doors arguments of its own (drop-file paths, node numbers),
// so these count only as the first argument and every other argument is left alone.

#include <optional>
#include <string>

namespace briq {

// The text to print on standard output before exiting with 0, or nothing to run the form.
std::optional<std::string> commandLineAnswer(int argc, const char* const* argv);

}  // namespace briq
