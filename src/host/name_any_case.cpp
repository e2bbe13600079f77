/*
 * Finds how a name is really spelled in a directory, ignoring ASCII case, and gives the name back
 * unchanged when the directory cannot be opened or nothing matches.
 */
#include "host/name_any_case.hpp"

#include <dirent.h>

#include <memory>
#include <optional>
#include <string_view>

namespace briq {

namespace {

// Only a to z fold; other bytes, such as those of accented UTF-8 letters, must match exactly.
char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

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
        // readdir promises no order, so the smallest spelling in byte order wins: README before
        // Readme.
        if (equalAnyCase(candidate, name) && (!best || candidate < *best))
            best = std::string(candidate);
    }
    return best.value_or(name);
}

}  // namespace briq
