/*
 * Keeps files as strings by name, and open handles in a table that holds each one's name, mode and
 * position. A call on a handle looks it up there and works on the string of that name, so two
 * handles on one name share content but not position. Writing, cutting and seeking follow one
 * order: log, handle check, read-only refusal, fault, change. A call that fails is therefore
 * logged but leaves the file untouched.
 */
#include "form/memory_file_system.hpp"

#include <algorithm>
#include <stdexcept>

#include "console/ascii_case.hpp"
#include "run/failure.hpp"

namespace briq {

namespace {

std::string baseName(const std::string& path) {
    // "/form/a.dat" and "a.dat" both give "a.dat": the folder part is dropped, not compared with
    // directory_.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

MemoryFileSystem::Open& MemoryFileSystem::opened(Handle file) {
    const auto found = open_.find(file);
    if (found == open_.end()) throw std::logic_error("a file is used that is not open");
    return found->second;
}

void MemoryFileSystem::refuseInReadOnly() {
    if (access_ != Access::readOnly) return;
    ++writesRefused_;
    raiseFailure(failure::pathFileAccessError);
}

FileSystem::Handle MemoryFileSystem::openAs(const std::string& path, bool forWriting) {
    // Handle numbers only go up, so a closed one stays unknown to opened() instead of reaching a
    // later file.
    open_[nextHandle_] = {baseName(path), forWriting};
    return nextHandle_++;
}

std::string MemoryFileSystem::currentDirectory() { return directory_; }

std::string MemoryFileSystem::findNameAnyCase(const std::string& name) {
    if (files.count(name)) return name;
    for (const auto& [candidate, content] : files)
        if (ascii::equalAnyCase(candidate, name)) return candidate;
    return name;
}

FileSystem::Handle MemoryFileSystem::openForReading(const std::string& path) {
    if (!files.count(baseName(path))) raiseFailure(failure::fileNotFound);
    return openAs(path, false);
}

std::size_t MemoryFileSystem::read(Handle file, std::span<std::uint8_t> buffer) {
    Open& open = opened(file);
    faultAt(FaultPoint::read);
    const std::string& content = files[open.name];
    // With 10 bytes, position 8 and room for 4, count is 2. The inner min gives 0 rather than a
    // wrapped difference once a cut has left the position beyond the end.
    const std::size_t count =
        std::min(buffer.size(), content.size() - std::min(open.position, content.size()));
    std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(open.position), count,
                buffer.begin());
    open.position += count;
    return count;
}

std::optional<FileSystem::Handle> MemoryFileSystem::openExistingForWriting(
    const std::string& path) {
    calls.push_back("open " + path);
    // Before the lookup, so a missing file too raises in read-only mode instead of giving nothing.
    refuseInReadOnly();
    faultAt(FaultPoint::openForWriting);
    if (!files.count(baseName(path))) return std::nullopt;
    return openAs(path, true);
}

void MemoryFileSystem::createEmpty(const std::string& path) {
    calls.push_back("create " + path);
    refuseInReadOnly();
    faultAt(FaultPoint::create);
    // Adds an empty entry; an existing file keeps its content.
    files[baseName(path)];
}

void MemoryFileSystem::cutAt(Handle file, std::uint64_t position) {
    calls.push_back("cut " + std::to_string(file) + " at " + std::to_string(position));
    Open& open = opened(file);
    refuseInReadOnly();
    faultAt(FaultPoint::cut);
    files[open.name].resize(position);
}

void MemoryFileSystem::write(Handle file, std::span<const std::uint8_t> bytes) {
    calls.push_back("write " + std::to_string(file) + " " + std::to_string(bytes.size()));
    Open& open = opened(file);
    refuseInReadOnly();
    faultAt(FaultPoint::write);
    std::string& content = files[open.name];
    // Grows only: 3 bytes written at 2 in a 10-byte file leave it 10 long, while a write past the
    // end fills the gap with zeros.
    if (content.size() < open.position + bytes.size()) content.resize(open.position + bytes.size());
    std::copy(bytes.begin(), bytes.end(),
              content.begin() + static_cast<std::ptrdiff_t>(open.position));
    open.position += bytes.size();
}

void MemoryFileSystem::seekToEnd(Handle file) {
    calls.push_back("seek " + std::to_string(file));
    Open& open = opened(file);
    refuseInReadOnly();
    faultAt(FaultPoint::seek);
    open.position = files[open.name].size();
}

void MemoryFileSystem::syncToDisk(Handle file) {
    calls.push_back("sync " + std::to_string(file));
    opened(file);
    faultAt(FaultPoint::sync);
}

void MemoryFileSystem::discard(Handle file) noexcept {
    try {
        calls.push_back("discard " + std::to_string(file));
        const auto open = open_.find(file);
        // Uses find instead of opened(), so an unknown handle is passed over without a throw.
        if (open != open_.end() && access_ == Access::readWrite) files[open->second.name].clear();
    } catch (...) {
        // Out of memory for the log: the file is left as it is, as a real one may be.
    }
}

void MemoryFileSystem::checkStillAtPath(Handle file, const std::string& path) {
    const Open& open = opened(file);
    if (baseName(path) != open.name || !files.count(open.name)) raiseFailure(failure::pathNotFound);
}

void MemoryFileSystem::close(Handle file) {
    calls.push_back("close " + std::to_string(file));
    // Read before erase takes the entry away; the fault comes last, so the handle is gone even
    // when closing fails.
    const bool wasWriting = opened(file).forWriting;
    open_.erase(file);
    if (wasWriting) faultAt(FaultPoint::closeWritten);
}

}  // namespace briq
