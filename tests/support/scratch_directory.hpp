#pragma once
// A scratch folder for a test: made empty under the temp area, removed with what it holds.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace briq::testing {

// A fresh empty directory under the test temp area; removed with its contents by the
// destructor.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    void write(std::string_view name, std::string_view content) const;
    std::string read(std::string_view name) const;  // empty when missing
    bool exists(std::string_view name) const;

private:
    std::string path_;
};

// What `folder` holds, sorted by name; empty when it is missing.
std::vector<std::filesystem::path> entriesByName(const std::string& folder);

}  // namespace briq::testing
