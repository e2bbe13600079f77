/*
 * Builds the list of requests from one sorted snapshot of the folder's entries. listArchive keeps
 * the names that are requests, looks up the files beside each by binary search in that snapshot,
 * and dates each request before sorting them newest first. A failure to read the folder is passed
 * on in the listing's fault.
 */
#include "inbox/archive_listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "inbox/request_name.hpp"

namespace briq::inbox {

namespace {

struct FolderEntry {
    std::string name;
    unsigned char type;  // as readdir tells it: DT_REG, DT_DIR, DT_UNKNOWN...
    bool operator<(const FolderEntry& other) const { return name < other.name; }
};

// Every entry of the folder, sorted by name, read through a descriptor of its own so that
// the caller's stays where it is.
std::vector<FolderEntry> folderEntries(int folder, std::string& fault) {
    std::vector<FolderEntry> names;
    // Opening "." gives a separate read position, which a dup of the caller's descriptor would
    // share.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = own < 0 ? nullptr : ::fdopendir(own);
    if (entries == nullptr) {
        fault = std::strerror(errno);
        // fdopendir owns the descriptor only on success, when closedir closes it; after a failure
        // it must be closed here.
        if (own >= 0) ::close(own);
        return names;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(entries)) {
        names.push_back({entry->d_name, entry->d_type});
        errno = 0;
    }
    if (errno != 0) fault = std::strerror(errno);
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

std::timespec modified(int folder, const std::string& name) {
    struct stat info;
    // A file that cannot be examined, such as one removed meanwhile, gets time zero and so sorts
    // behind the recent ones.
    if (::fstatat(folder, name.c_str(), &info, 0) != 0) return {};
    return info.st_mtim;
}

}  // namespace

bool arrivedLater(const StoredName& a, const StoredName& b) {
    if (a.arrived.tv_sec != b.arrived.tv_sec) return a.arrived.tv_sec > b.arrived.tv_sec;
    if (a.arrived.tv_nsec != b.arrived.tv_nsec) return a.arrived.tv_nsec > b.arrived.tv_nsec;
    // Names are unique within a folder, so equal times still give one fixed order.
    return a.name > b.name;
}

ArchiveListing listArchive(int folder) {
    ArchiveListing listing;
    const std::vector<FolderEntry> entries = folderEntries(folder, listing.fault);
    auto presence = [&entries](std::string name) {
        const FolderEntry wanted{std::move(name), DT_UNKNOWN};
        const auto found = std::lower_bound(entries.begin(), entries.end(), wanted);
        if (found == entries.end() || found->name != wanted.name) return Presence::absent;
        // Some file systems report DT_UNKNOWN, and a link has a type of its own, so anything but
        // DT_REG is unsure, not absent.
        return found->type == DT_REG ? Presence::plainFile : Presence::unsure;
    };
    for (const auto& [name, type] : entries) {
        if (!isRequestName(name)) continue;
        StoredName stored{name, {}, type == DT_REG, presence(besideName(name, kCallerEnding)),
                          presence(besideName(name, kStateEnding))};
        const std::optional<std::timespec> stamp = stampedTime(name);
        stored.arrived = stamp ? *stamp : modified(folder, name);
        listing.requests.push_back(std::move(stored));
    }
    std::sort(listing.requests.begin(), listing.requests.end(), arrivedLater);
    return listing;
}

}  // namespace briq::inbox
