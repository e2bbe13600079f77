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
    if (::mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST)
        return fault("cannot create it", errno);
    const OwnedFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return fault("cannot open it", errno);

    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::optional<long> node = origin_ ? std::optional<long>(origin_->node) : std::nullopt;
    const std::string name = archiveName(now, thisHost(), static_cast<long>(::getpid()), node);
    const std::string temporary = "." + name + ".tmp";
    int error = writeTemporary(folder.get(), temporary, content);
    if (error == 0 && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return fault("cannot store the request there", error);
    }
    if (origin_) return storeCallerFile(folder.get(), folder_, name, origin_->callerFile);
    return {};
}

}  // namespace briq
