#include "host/files/settings_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "host/files/name_any_case.hpp"
#include "host/process/owned_fd.hpp"

namespace briq {

namespace {

std::string unreadable(const std::string& path, int error) {
    return path + ": cannot be read (" + std::strerror(error) + ")";
}

// The file's bytes, or the error line. Reads one byte past the limit to see a larger file
// without trusting its size (it may grow, or be a special file).
std::optional<std::string> readLimited(int fd, const std::string& path, std::string& error) {
    std::string content(kLargestSettingsFile + 1, '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = unreadable(path, errno);
            return std::nullopt;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done > kLargestSettingsFile) {
        error = path + ": too large (more than " + std::to_string(kLargestSettingsFile) +
                " bytes)";
        return std::nullopt;
    }
    content.resize(done);
    return content;
}

}  // namespace

UploadSettingsResult loadUploadSettings(const std::string& directory) {
    std::string path = directory + "/" + findNameAnyCase(directory, std::string(kSettingsFileName));
    // Non-blocking, so that a FIFO of that name cannot hang the start.
    OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT) return {};
        return {UploadSettings{}, unreadable(path, errno)};
    }
    struct stat info;
    if (::fstat(file.get(), &info) != 0) return {UploadSettings{}, unreadable(path, errno)};
    if (!S_ISREG(info.st_mode)) return {UploadSettings{}, path + ": not a regular file"};
    std::string error;
    std::optional<std::string> content = readLimited(file.get(), path, error);
    if (!content) return {UploadSettings{}, error};
    return parseUploadSettings(*content, path);
}

}  // namespace briq
