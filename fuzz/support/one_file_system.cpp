/*
 * Serves one block of bytes as a file and turns wrong use of it into a broken promise. Opening
 * sets the open flag and puts the position back to 0, read moves the position on, and close clears
 * the flag, so the file can be opened again afterwards.
 */
#include "support/one_file_system.hpp"

#include <algorithm>

#include "run/failure.hpp"
#include "support/invariant.hpp"

namespace briq::fuzzing {

void OneFileSystem::expectOpen(Handle file) const {
    if (!open_ || file != kHandle) broken("a file is used that is not open");
}

FileSystem::Handle OneFileSystem::openForReading(const std::string& path) {
    if (path != name_) raiseFailure(failure::fileNotFound);
    if (open_) broken("the file is opened twice");
    open_ = true;
    position_ = 0;
    return kHandle;
}

std::size_t OneFileSystem::read(Handle file, std::span<std::uint8_t> buffer) {
    expectOpen(file);
    // With 10 bytes held and the position at 8, a buffer of 4 gets 2 bytes and the next read gets
    // 0.
    const std::size_t count = std::min(buffer.size(), content_.size() - position_);
    std::copy_n(content_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
    position_ += count;
    return count;
}

std::optional<FileSystem::Handle> OneFileSystem::openExistingForWriting(const std::string&) {
    broken("a file is opened for writing");
}

void OneFileSystem::createEmpty(const std::string&) { broken("a file is created"); }
void OneFileSystem::cutAt(Handle, std::uint64_t) { broken("a file is cut"); }
void OneFileSystem::write(Handle, std::span<const std::uint8_t>) { broken("a file is written"); }
void OneFileSystem::seekToEnd(Handle) { broken("a file is sought to its end"); }

void OneFileSystem::close(Handle file) {
    expectOpen(file);
    open_ = false;
}

}  // namespace briq::fuzzing
