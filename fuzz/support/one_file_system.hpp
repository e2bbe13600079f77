#pragma once
// A file system that holds one file, for reading only: enough for the loaders under fuzzing,
// with no system calls, so that every run sees exactly the bytes the fuzzer made.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "form/file_system.hpp"

namespace briq::fuzzing {

class OneFileSystem : public FileSystem {
public:
    OneFileSystem(std::string name, std::span<const std::uint8_t> content)
        : name_(std::move(name)), content_(content) {}

    std::string currentDirectory() override { return "/fuzz"; }
    std::string findNameAnyCase(const std::string& name) override { return name; }
    Handle openForReading(const std::string& path) override;
    std::size_t read(Handle file, std::span<std::uint8_t> buffer) override;

    // Nothing under fuzzing writes: any attempt is a fault of the code under test.
    std::optional<Handle> openExistingForWriting(const std::string& path) override;
    void createEmpty(const std::string& path) override;
    void cutAt(Handle file, std::uint64_t position) override;
    void write(Handle file, std::span<const std::uint8_t> bytes) override;
    void seekToEnd(Handle file) override;

    void close(Handle file) override;

    bool isOpen() const { return open_; }

private:
    void expectOpen(Handle file) const;

    static constexpr Handle kHandle = 3;
    std::string name_;
    std::span<const std::uint8_t> content_;
    std::size_t position_ = 0;
    bool open_ = false;
};

}  // namespace briq::fuzzing
