/*
 * Serves the FileSystem calls from a map of strings and raises whichever failure a test has set.
 * Paths to open or create are cut to the part after the last slash, so directories play no part.
 * Opening ties a new number to a name and a position of its own; reads and writes go through it to
 * the shared map.
 */
#include "support/memory_files.hpp"

#include <algorithm>
#include <cctype>

#include "run/failure.hpp"

namespace briq::testing {

std::string MemoryFiles::baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MemoryFiles::findNameAnyCase(const std::string& name) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // An exact match wins; otherwise it is the first match in the map's sorted order.
    if (files.count(name)) return name;
    for (const auto& [candidate, content] : files)
        if (lower(candidate) == lower(name)) return candidate;
    return name;
}

FileSystem::Handle MemoryFiles::openForReading(const std::string& path) {
    if (!files.count(baseName(path))) raiseFailure(failure::fileNotFound);
    open_[nextHandle_] = {baseName(path)};
    return nextHandle_++;
}

std::size_t MemoryFiles::read(Handle file, std::span<std::uint8_t> buffer) {
    if (failReadWith != 0) {
        // With readsGranted at 2, two reads pass and the third raises.
        if (readsGranted == 0) raiseFailure(failReadWith);
        --readsGranted;
    }
    Open& open = open_.at(file);
    const std::string& content = files[open.name];
    // With 10 bytes and the position at 8, a 4-byte buffer gets 2. The inner min keeps the
    // subtraction from wrapping when the file was cut below the position.
    const std::size_t count = std::min(buffer.size(), content.size() - std::min(open.position, content.size()));
    std::copy_n(content.begin() + static_cast<long>(open.position), count, buffer.begin());
    open.position += count;
    return count;
}

std::optional<FileSystem::Handle> MemoryFiles::openExistingForWriting(const std::string& path) {
    if (failOpenWith != 0) raiseFailure(failOpenWith);
    if (!files.count(baseName(path))) return std::nullopt;
    open_[nextHandle_] = {baseName(path)};
    return nextHandle_++;
}

void MemoryFiles::createEmpty(const std::string& path) {
    if (failOpenWith != 0) raiseFailure(failOpenWith);
    files[baseName(path)];
}

void MemoryFiles::cutAt(Handle file, std::uint64_t position) {
    files[open_.at(file).name].resize(position);
}

void MemoryFiles::write(Handle file, std::span<const std::uint8_t> bytes) {
    if (failWriteWith != 0) raiseFailure(failWriteWith);
    Open& open = open_.at(file);
    std::string& content = files[open.name];
    // Only ever grows the file: 3 bytes written at position 4 of 10 leave the size at 10.
    if (content.size() < open.position + bytes.size()) content.resize(open.position + bytes.size());
    std::copy(bytes.begin(), bytes.end(), content.begin() + static_cast<long>(open.position));
    open.position += bytes.size();
}

void MemoryFiles::seekToEnd(Handle file) {
    Open& open = open_.at(file);
    open.position = files[open.name].size();
}

void MemoryFiles::close(Handle file) {
    // Forgotten before the failure is raised, so openHandles() drops even when closing fails.
    open_.erase(file);
    if (failCloseWith != 0) raiseFailure(failCloseWith);
}

}  // namespace briq::testing
