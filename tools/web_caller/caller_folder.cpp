/*
 * Makes, moves, reads and removes a caller's own folder. Each caller gets a freshly named folder
 * with copies of the form's files, undone if a copy fails; later the folder can be moved elsewhere
 * or removed. Making and moving report failure as an empty string or false, while removal reports
 * nothing.
 */
#include "caller_folder.hpp"

#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace web_caller {
namespace {

constexpr std::array copiedFiles = {"briq-req.dat", "briq-req.ini"};

// write() may take only part of the bytes, so the rest is offered again.
bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool copyFile(const std::string& from, const std::string& to, mode_t mode) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // With O_EXCL the copy fails rather than overwrite an existing file.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    bool copied = out >= 0;
    char buffer[65536];
    while (copied) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = writeAll(out, buffer, static_cast<size_t>(got));
    }
    close(in);
    // Some write errors show only at close, so a failed close makes the copy a failed one.
    if (out >= 0 && close(out) != 0) copied = false;
    return copied;
}

// A name nobody else has, as mktemp -d makes it.
std::string freshFolder(const std::string& parent) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (getrandom(random, sizeof random, 0) != sizeof random) return {};
        std::string name = parent + "/caller.";
        // sizeof counts the closing NUL; less one leaves the 62 letters and digits.
        for (unsigned char byte : random) name += letters[byte % (sizeof letters - 1)];
        // mkdir tests the name and claims it in one step, so two processes cannot get the same
        // one; only a taken name is worth another try.
        if (mkdir(name.c_str(), 0700) == 0) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

// A folder's tree copied as it is (files and folders), for a move across file systems.
bool copyTree(const std::string& from, const std::string& to) {
    struct stat folder{};
    if (stat(from.c_str(), &folder) != 0 || mkdir(to.c_str(), folder.st_mode & 07777) != 0)
        return false;
    DIR* entries = opendir(from.c_str());
    if (!entries) return false;
    bool copied = true;
    while (dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat item{};
        const std::string source = from + "/" + name;
        // lstat does not follow links, so a link is neither entered nor copied.
        if (lstat(source.c_str(), &item) != 0) copied = false;
        else if (S_ISDIR(item.st_mode)) copied = copyTree(source, to + "/" + name) && copied;
        else if (S_ISREG(item.st_mode)) copied = copyFile(source, to + "/" + name, item.st_mode & 07777) && copied;
        if (!copied) break;
    }
    closedir(entries);
    return copied;
}

}  // namespace

// The callers folder must already exist in `run`, as mkdir makes only the last level.
std::string makeCallerFolder(const std::string& run) {
    std::string folder = freshFolder(run + "/callers");
    if (folder.empty()) return {};
    for (const char* file : copiedFiles) {
        if (copyFile(run + "/app/" + file, folder + "/" + file, 0666)) continue;
        // rmdir needs an empty folder, so both names are tried; unlinking one that was not made
        // just fails.
        for (const char* made : copiedFiles) unlink((folder + "/" + made).c_str());
        rmdir(folder.c_str());
        return {};
    }
    return folder;
}

void removeFolder(const std::string& folder) {
    // FTW_DEPTH gives the contents before their folder, which rmdir needs empty; with FTW_PHYS a
    // link is removed, not followed.
    nftw(folder.c_str(),
         [](const char* path, const struct stat*, int type, FTW*) {
             (type == FTW_DP ? rmdir(path) : unlink(path));
             return 0;
         },
         16, FTW_DEPTH | FTW_PHYS);
}

bool moveFolder(const std::string& folder, const std::string& to) {
    if (rename(folder.c_str(), to.c_str()) == 0) return true;
    // rename works only within one file system; EXDEV means the tree has to be copied instead.
    if (errno != EXDEV) return false;
    if (!copyTree(folder, to)) {
        removeFolder(to);
        return false;
    }
    // The original goes only after copyTree has reported success.
    removeFolder(folder);
    return true;
}

// A file that cannot be opened gives an empty string, a read error the text up to there.
std::string readSmallFile(const std::string& path) {
    std::string text;
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(in);
    return text;
}

// A link counts even if its target is gone.
bool exists(const std::string& path) {
    struct stat item{};
    return lstat(path.c_str(), &item) == 0;
}

}  // namespace web_caller
