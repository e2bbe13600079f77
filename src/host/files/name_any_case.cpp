/*
 * Scans the directory once for the spelling a file is stored under; a failed lookup gives back the
 * requested name, not an error.
 */
#include "host/files/name_any_case.hpp"

#include <dirent.h>

#include <memory>
#include <optional>
#include <string_view>

#include "console/ascii_case.hpp"

namespace briq {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::string findNameAnyCase(const std::string& directory, const std::string& name) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
    if (!dir) return name;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view candidate = entry->d_name;
        if (candidate == name) return name;
        // BRIQ.DAT beats Briq.dat, as 'R' sorts before 'r'. The winner is copied because the next
        // readdir may overwrite the entry.
        if (ascii::equalAnyCase(candidate, name) && (!best || candidate < *best))
            best = std::string(candidate);
    }
    return best.value_or(name);
}

}  // namespace briq
