#pragma once
// The requests of an archive folder, by name, without reading them: one pass over the
// folder's entries, so that a large archive costs one read of the folder.

#include <ctime>
#include <string>
#include <vector>

namespace briq::inbox {

// Whether a file is there, and whether the folder's entry already said it is a regular one.
enum class Presence : unsigned char { absent, plainFile, unsure };

struct StoredName {
    std::string name;
    std::timespec arrived{};  // the name's stamp, else the file's modification time
    bool plainFile = false;   // the entry said it is a regular file
    Presence caller = Presence::absent;  // the caller file beside it
    Presence state = Presence::absent;   // the state file beside it
};

struct ArchiveListing {
    std::vector<StoredName> requests;  // newest first
    std::string fault;                 // the folder could not be read
};

// `folder` is an open folder. Hidden files and names not ending in .REQ are passed over.
ArchiveListing listArchive(int folder);

// Whether `a` arrived after `b` (by time, then name): the order of the list.
bool arrivedLater(const StoredName& a, const StoredName& b);

}  // namespace briq::inbox
