#pragma once
// Which numbered failure a host error code becomes. The same errno means different things at
// different steps (ENOENT is "Path not found" when creating the request file but "File not
// found" when opening the picture), so the answer depends on the step too.

#include <source_location>

namespace briq {

// The file steps whose failures are told apart.
enum class FileStep {
    openPicture,
    readPicture,
    openRequest,
    createRequest,
    writeOut,
    cut,
    seekEnd,
    close,
};

// The failure number for `error` (an errno value) at `step`.
int failureForErrno(FileStep step, int error);

// raiseFailure with failureForErrno; the report's address is that of the caller.
[[noreturn]] void raiseFileFailure(FileStep step, int error,
                                   std::source_location where = std::source_location::current());

}  // namespace briq
