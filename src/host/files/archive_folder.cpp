#include "host/files/archive_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "host/process/owned_fd.hpp"
#include "host/process/write_all.hpp"

namespace briq {

namespace {

constexpr std::size_t kLongestHostPart = 32;

std::string hostPart(std::string_view host) {
    host = host.substr(0, host.find('.'));
    std::string part;
    for (char c : host) {
        if (part.size() == kLongestHostPart) break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-';
        if (plain) part += c;
    }
    return part.empty() ? "host" : part;
}

std::string thisHost() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// The copy written to `temporary` in full and on the disk, before it gets its name.
int writeTemporary(int folder, const std::string& temporary, std::string_view content) {
    const int fd = ::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = writeAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

int syncFolder(int folder) {
    int result;
    do result = ::fsync(folder);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL ? 0 : errno;
}

// The temporary under `name` without ever replacing a file that has it: 0, EEXIST when the
// name is taken, or another errno. A file system that cannot rename without replacing gets
// a second link instead, which never replaces either, and the temporary's name goes.
int placeWithoutReplacing(int folder, const std::string& temporary, const std::string& name) {
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) != 0) return errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return 0;
}

// Two runs can get the same name (in containers where every run is process 1, on a clock
// that counts in coarse steps): the later copy takes the first free suffixed name, which
// `name` then holds.
int placeUnderAFreeName(int folder, const std::string& temporary, std::string& name) {
    constexpr int kMostTries = 1000;
    const std::string wanted = name;
    int error = placeWithoutReplacing(folder, temporary, name);
    for (int suffix = 2; error == EEXIST && suffix <= kMostTries; ++suffix) {
        name = archiveNameWithSuffix(wanted, suffix);
        error = placeWithoutReplacing(folder, temporary, name);
    }
    return error;
}

// The caller file beside the stored copy `name`, by the same temporary file and rename.
std::string storeCallerFile(int folder, const std::string& folderName, const std::string& name,
                            std::string_view text) {
    const std::string caller = callerFileName(name);
    const std::string temporary = "." + caller + ".tmp";
    int error = writeTemporary(folder, temporary, text);
    if (error == 0 && ::renameat(folder, temporary.c_str(), folder, caller.c_str()) != 0)
        error = errno;
    if (error == 0) return {};
    ::unlinkat(folder, temporary.c_str(), 0);
    return "archive folder " + folderName + ": cannot store the caller file " + caller + " (" +
           std::strerror(error) + "); the request is stored without it";
}

}  // namespace

std::string archiveNameWithSuffix(std::string_view name, int suffix) {
    const std::size_t dot = name.rfind('.');
    const std::size_t stem = dot == std::string_view::npos ? name.size() : dot;
    return std::string(name.substr(0, stem)) + "-" + std::to_string(suffix) +
           std::string(name.substr(stem));
}

std::string archiveName(const std::timespec& when, std::string_view host, long processId,
                        std::optional<long> node) {
    std::tm utc{};
    ::gmtime_r(&when.tv_sec, &utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%06ld", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<long>(when.tv_nsec / 1000));
    const std::string nodePart = node ? "node" + std::to_string(*node) + "-" : "";
    return std::string(stamp) + "-" + hostPart(host) + "-" + nodePart + std::to_string(processId) +
           ".REQ";
}

std::string callerFileName(std::string_view requestName) {
    constexpr std::string_view kRequestEnd = ".REQ";
    if (requestName.ends_with(kRequestEnd)) requestName.remove_suffix(kRequestEnd.size());
    return std::string(requestName) + ".CALLER";
}

std::string ArchiveFolder::store(std::string_view content) {
    auto fault = [this](std::string_view what, int error) {
        return "archive folder " + folder_ + ": " + std::string(what) + " (" +
               std::strerror(error) + "); the request is only in BRIQREQ.REQ";
    };
    const bool made = ::mkdir(folder_.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) return fault("cannot create it", errno);
    const OwnedFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return fault("cannot open it", errno);
    if (made) {
        // The new folder's own name must outlast a power cut as much as the copy in it.
        const OwnedFd parent(::openat(folder.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parent.get() >= 0)
            if (const int error = syncFolder(parent.get()))
                return fault("cannot make it durable", error);
    }

    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::optional<long> node = origin_ ? std::optional<long>(origin_->node) : std::nullopt;
    std::string name = archiveName(now, thisHost(), static_cast<long>(::getpid()), node);
    const std::string temporary = "." + name + ".tmp";
    int error = writeTemporary(folder.get(), temporary, content);
    if (error == 0) error = placeUnderAFreeName(folder.get(), temporary, name);
    if (error != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return fault("cannot store the request there", error);
    }
    // A door's caller file only once its request has a name: nobody who reads the folder
    // finds one without the other.
    const std::string callerFault =
        origin_ ? storeCallerFile(folder.get(), folder_, name, origin_->callerFile) : "";
    // The copy's name is on the disk before the run says it is kept.
    if (const int synced = syncFolder(folder.get())) return fault("cannot make it durable", synced);
    return callerFault;
}

}  // namespace briq
