#pragma once
// The drop file read from disk: its format from its name, or from its first line when the
// name does not say it.

#include <optional>
#include <string>

#include "host/door/drop_file.hpp"

namespace briq {

struct LoadedDropFile {
    std::optional<DropFile> dropFile;
    std::string error;  // "PATH line N: fault", or "PATH: cannot be read (...)"
};

// Never waits: a FIFO of that name is no drop file.
LoadedDropFile loadDropFile(const std::string& path);

}  // namespace briq
