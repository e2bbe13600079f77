#include "host/files/trusted_links.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "host/process/owned_fd.hpp"

namespace briq {

namespace {

constexpr int kLongestChain = 40;  // the kernel's own limit for one path

// The folder a name is looked up in, closed when it is left for another one.
class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() { closeIt(); }
    int fd() const { return fd_; }
    // Moves to `path`, looked up from here; false with errno set when it cannot be entered.
    bool enter(const std::string& path) {
        const int next = ::openat(fd_, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) return false;
        closeIt();
        fd_ = next;
        return true;
    }

private:
    void closeIt() {
        if (fd_ != AT_FDCWD) ::close(fd_);
    }
    int fd_ = AT_FDCWD;
};

// -1 with `error` in errno, however the descriptors were closed on the way.
int failWith(int error) {
    errno = error;
    return -1;
}

}  // namespace

bool linkOwnerTrusted(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

int openFollowingTrustedLinks(const std::string& path, int flags) {
    Folder folder;
    std::string name = path;
    for (int hop = 0; hop <= kLongestChain; ++hop) {
        // The folders on the way are entered as the system finds them; only the last name is
        // looked at, so that a link there is never followed unseen.
        if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
            if (!folder.enter(slash == 0 ? "/" : name.substr(0, slash))) return failWith(errno);
            name.erase(0, slash + 1);
        }
        if (name.empty()) name = ".";
        int fd;
        do fd = ::openat(folder.fd(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != ELOOP) return fd;

        // A link: its owner and its target are read from the link itself, so that a link
        // put in its place meanwhile is not taken for it.
        const OwnedFd link(::openat(folder.fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info;
        if (link.get() < 0 || ::fstat(link.get(), &info) != 0) return failWith(errno);
        if (!S_ISLNK(info.st_mode)) continue;  // replaced by a file meanwhile: look again
        if (!linkOwnerTrusted(info.st_uid)) return failWith(EACCES);
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(link.get(), "", target, sizeof target);
        if (length < 0) return failWith(errno);
        if (static_cast<std::size_t>(length) == sizeof target) return failWith(ENAMETOOLONG);
        name.assign(target, static_cast<std::size_t>(length));  // relative to the link's folder
    }
    return failWith(ELOOP);
}

}  // namespace briq
