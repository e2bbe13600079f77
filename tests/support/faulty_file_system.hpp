#pragma once
// The form's files in memory with faults on demand: the failures a test wants, at the places
// a real file system would raise them.

#include <cstddef>
#include <string>

#include "form/memory_file_system.hpp"

namespace briq::testing {

class FaultyFileSystem : public MemoryFileSystem {
public:
    using MemoryFileSystem::MemoryFileSystem;

    // Each a failure number that every such call raises, 0 for none.
    int failOpenWith = 0;   // opening for writing and creating
    int failWriteWith = 0;
    std::size_t writesGranted = 0;  // how many writes succeed before failWriteWith
    int failCutWith = 0;
    int failSeekWith = 0;
    int failSyncWith = 0;
    int failCloseWith = 0;  // closing a file opened for writing, which is closed all the same
    int failReadWith = 0;
    std::size_t readsGranted = ~std::size_t{0};  // how many reads succeed before failReadWith
    bool directoryOutOfMemory = false;           // currentDirectory throws std::bad_alloc
    bool createdFilesVanish = false;  // createEmpty leaves no file, as a dangling link would

    std::string currentDirectory() override;
    void createEmpty(const std::string& path) override;

protected:
    void faultAt(FaultPoint point) override;
};

}  // namespace briq::testing
