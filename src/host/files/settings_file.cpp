#include "host/files/settings_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/name_any_case.hpp"
#include "host/files/read_limited.hpp"
#include "host/process/owned_fd.hpp"

namespace briq {

namespace {

std::string unreadable(const std::string& path, int error) {
    return path + ": cannot be read (" + std::strerror(error) + ")";
}

}  // namespace

UploadSettingsResult loadUploadSettings(const std::string& directory) {
    std::string path = directory + "/" + findNameAnyCase(directory, std::string(kSettingsFileName));
    // Non-blocking, so that a FIFO of that name cannot hang the start.
    OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        const int error = errno;
        // Only a name that is not there at all means no settings: a link to a file that is
        // gone is settings the board meant to give, and broken.
        struct stat entry;
        if (error == ENOENT && ::lstat(path.c_str(), &entry) != 0) return {};
        return {UploadSettings{}, unreadable(path, error)};
    }
    struct stat info;
    if (::fstat(file.get(), &info) != 0) return {UploadSettings{}, unreadable(path, errno)};
    if (!S_ISREG(info.st_mode)) return {UploadSettings{}, path + ": not a regular file"};
    std::string content;
    if (const int error = readLimited(file.get(), kLargestSettingsFile, content))
        return {UploadSettings{}, unreadable(path, error)};
    if (content.size() > kLargestSettingsFile) {
        return {UploadSettings{}, path + ": too large (more than " +
                                      std::to_string(kLargestSettingsFile) + " bytes)"};
    }
    return parseUploadSettings(content, path);
}

}  // namespace briq
