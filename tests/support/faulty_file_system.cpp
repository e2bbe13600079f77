/*
 * Puts failures chosen by a test in front of the in-memory file system's behaviour. The public
 * fields are read at each call, so a test can switch a fault on or off midway.
 */
#include "support/faulty_file_system.hpp"

#include <new>

#include "run/failure.hpp"

namespace briq::testing {

namespace {

void failWith(int number) {
    if (number != 0) raiseFailure(number);
}

// Fails with `number` once `granted` calls have passed.
void failAfter(int number, std::size_t& granted) {
    // Without a fault no grant is used up. With two grants, two calls pass and the third raises,
    // as does each one after it, since the count stays at 0.
    if (number == 0) return;
    if (granted == 0) raiseFailure(number);
    --granted;
}

}  // namespace

std::string FaultyFileSystem::currentDirectory() {
    if (directoryOutOfMemory) throw std::bad_alloc();
    return MemoryFileSystem::currentDirectory();
}

void FaultyFileSystem::createEmpty(const std::string& path) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // Looked up before the base call, so that a file already there is not erased.
    const bool existed = files.count(name) != 0;
    MemoryFileSystem::createEmpty(path);
    if (createdFilesVanish && !existed) files.erase(name);
}

void FaultyFileSystem::faultAt(FaultPoint point) {
    switch (point) {
        case FaultPoint::openForWriting:
        case FaultPoint::create:
            return failWith(failOpenWith);
        case FaultPoint::read:
            return failAfter(failReadWith, readsGranted);
        case FaultPoint::write:
            return failAfter(failWriteWith, writesGranted);
        case FaultPoint::cut:
            return failWith(failCutWith);
        case FaultPoint::seek:
            return failWith(failSeekWith);
        case FaultPoint::sync:
            return failWith(failSyncWith);
        case FaultPoint::closeWritten:
            return failWith(failCloseWith);
    }
}

}  // namespace briq::testing
