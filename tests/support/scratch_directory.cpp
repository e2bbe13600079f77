/*
 * Creates a uniquely named directory on construction and deletes it on destruction, with helpers
 * that reach files inside it by name. The constructor either sets the path the other methods build
 * on or throws, so a finished object starts with its directory in place. A separate function lists
 * any folder in a repeatable order.
 */
#include "support/scratch_directory.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace briq::testing {

ScratchDirectory::ScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/briq-test-XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a writable
    // string, and it holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Files a test made immutable or read-only must not stop the clean-up.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(std::string_view name, std::string_view content) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string ScratchDirectory::read(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool ScratchDirectory::exists(std::string_view name) const {
    std::error_code ignored;
    return std::filesystem::exists(file(name), ignored);
}

std::vector<std::filesystem::path> entriesByName(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) files.push_back(entry.path());
    // Directory iteration has no defined order, so sorting makes results comparable between runs.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace briq::testing
