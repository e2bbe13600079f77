// The request archive on a real disk: the names of the copies and what a folder that cannot
// take one says.

#include "host/files/archive_folder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "support/scratch_directory.hpp"

namespace briq {
namespace {

namespace fs = std::filesystem;

TEST(ArchiveName, SortsByTimeAndNamesHostAndProcess) {
    // 2026-12-23 23:25:01.000123456 UTC
    const std::timespec when{1798068301, 123456};
    // The host is cut at its first dot, and the 123456 ns are written as whole microseconds,
    // 000123.
    EXPECT_EQ(archiveName(when, "node1.example.org", 4242),
              "20261223-232501-000123-node1-4242.REQ");
    // Characters that are not fit for the name are dropped, here the space, the slash and the
    // underscore.
    EXPECT_EQ(archiveName(when, "we ird/host_", 7), "20261223-232501-000123-weirdhost-7.REQ");
    // An empty host still fills its field, with the word "host".
    EXPECT_EQ(archiveName(when, "", 7), "20261223-232501-000123-host-7.REQ");

    // Later times sort later, across every field's carry.
    const std::vector<std::timespec> times = {
        {1798068301, 999999000}, {1798068302, 0}, {1798099999, 5000}, {1800000000, 0}};
    std::vector<std::string> names;
    for (const std::timespec& t : times) names.push_back(archiveName(t, "h", 99999));
    // Added last though it is the earliest: 1000 ns gives 000001, which sorts before the 999999 of
    // the same second.
    names.push_back(archiveName({1798068301, 1000}, "h", 1));
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front(), names.back());
    // The other names were added in time order, so sorting must leave them as they were, one place
    // further on.
    EXPECT_TRUE(std::equal(names.begin(), names.end() - 1, sorted.begin() + 1));
}

class ArchiveFolderTest : public ::testing::Test {
protected:
    // Looks at one level only, in no particular order; a folder that does not exist throws and so
    // fails the test.
    std::vector<fs::path> entries(const std::string& folder) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
        return found;
    }

    briq::testing::ScratchDirectory scratch;
    // Must stay below scratch, since members are initialised in the order they are declared.
    std::string dir = scratch.path();
};

TEST_F(ArchiveFolderTest, CreatesTheFolderAndStoresEachCopyWhole) {
    ArchiveFolder archive(dir + "/requests");
    EXPECT_EQ(archive.store("first\r\n"), "");
    EXPECT_EQ(archive.store("second\r\n"), "");
    std::vector<fs::path> stored = entries(dir + "/requests");
    ASSERT_EQ(stored.size(), 2u);  // no temporary file is left behind
    // The time leads each name, so sorting puts the copies back in the order they were stored.
    std::sort(stored.begin(), stored.end());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(stored[i].extension(), ".REQ");
        std::ifstream in(stored[i], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  i == 0 ? "first\r\n" : "second\r\n");
    }
}

TEST_F(ArchiveFolderTest, AFolderThatCannotTakeACopySaysWhereAndWhy) {
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // cases run.
    std::ofstream(dir + "/a file") << "x";
    struct Case {
        std::string folder;
        std::string fault;
    };
    const Case cases[] = {
        {dir + "/missing/requests",
         "archive folder " + dir + "/missing/requests: cannot create it (No such file or "
         "directory); the request is only in BRIQREQ.REQ"},
        {dir + "/a file", "archive folder " + dir + "/a file: cannot open it (Not a directory); "
                          "the request is only in BRIQREQ.REQ"},
    };
    // A fault comes back as the returned text, where an empty string means the copy was stored.
    for (const Case& c : cases) EXPECT_EQ(ArchiveFolder(c.folder).store("x\r\n"), c.fault);
    // Only "a file" remains: the missing parent was not created on the way to its subfolder.
    EXPECT_EQ(entries(dir).size(), 1u);
}

}  // namespace
}  // namespace briq
