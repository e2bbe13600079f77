#pragma once
// An in-memory file system for the run's tests: files by name, and faults on demand.

#include <map>
#include <string>
#include <vector>

#include "form/file_system.hpp"

namespace briq::testing {

class MemoryFiles : public FileSystem {
public:
    std::map<std::string, std::string> files;  // by name, in the current directory
    int failOpenWith = 0;        // a failure number for every open for writing
    int failWriteWith = 0;       // a failure number for every write
    int failCloseWith = 0;
    int failReadWith = 0;
    std::size_t readsGranted = ~std::size_t{0};  // how many reads succeed before failReadWith

    std::string currentDirectory() override { return "/form"; }
    std::string findNameAnyCase(const std::string& name) override;
    Handle openForReading(const std::string& path) override;
    std::size_t read(Handle file, std::span<std::uint8_t> buffer) override;
    std::optional<Handle> openExistingForWriting(const std::string& path) override;
    void createEmpty(const std::string& path) override;
    void cutAt(Handle file, std::uint64_t position) override;
    void write(Handle file, std::span<const std::uint8_t> bytes) override;
    void seekToEnd(Handle file) override;
    void close(Handle file) override;

    int openHandles() const { return static_cast<int>(open_.size()); }

private:
    struct Open {
        std::string name;
        std::size_t position = 0;
    };
    static std::string baseName(const std::string& path);
    std::map<Handle, Open> open_;
    Handle nextHandle_ = 3;
};

}  // namespace briq::testing
