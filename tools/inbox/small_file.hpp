#pragma once
// The small files of an archive folder, read and written beside the nodes that write there:
// nothing is waited for (no lock, no FIFO), and a file is replaced whole or not at all.

#include <cstddef>
#include <string>

namespace briq::inbox {

struct SmallFile {
    enum class Outcome { read, missing, unreadable };
    Outcome outcome = Outcome::missing;
    std::string content;
    std::string fault;  // why it is unreadable
};

// The file `name` in the open folder `folder`: at most `limit` bytes, or unreadable (not a
// regular file, longer, or a read fault). Missing when it is gone (a name removed meanwhile).
// `knownPlain`: the folder's entry said it is a regular file, so it is not asked again.
SmallFile readSmallFile(int folder, const std::string& name, std::size_t limit, bool knownPlain = false);

// Writes `content` to a hidden temporary file in the folder, then renames it to `name`:
// readers see the old file or the new one. Empty, or the fault.
std::string replaceFile(int folder, const std::string& name, const std::string& content);

}  // namespace briq::inbox
