// The in-memory file system's own promises, on which the form's tests, the fuzz targets and
// the picture tool rely: a read-only one changes nothing and says so, a fault hits only the
// calls it names, a file whose name is gone cannot be reached, and a handle that is not open
// is the caller's fault.

#include "form/memory_file_system.hpp"
#include "support/faulty_file_system.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "run/failure.hpp"

namespace briq {
namespace {

int failureOf(const auto& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

const std::uint8_t kBytes[] = {'n', 'e', 'w'};

TEST(MemoryFileSystem, ReadOnlyRefusesEveryChangeAndCountsIt) {
    MemoryFileSystem files(MemoryFileSystem::Access::readOnly, "/somewhere");
    files.files["a"] = "old";
    EXPECT_EQ(files.currentDirectory(), "/somewhere");
    EXPECT_EQ(failureOf([&] { files.openExistingForWriting("/somewhere/a"); }),
              failure::pathFileAccessError);
    EXPECT_EQ(failureOf([&] { files.createEmpty("/somewhere/b"); }),
              failure::pathFileAccessError);
    const FileSystem::Handle file = files.openForReading("a");
    EXPECT_EQ(failureOf([&] { files.write(file, kBytes); }), failure::pathFileAccessError);
    EXPECT_EQ(failureOf([&] { files.cutAt(file, 0); }), failure::pathFileAccessError);
    EXPECT_EQ(failureOf([&] { files.seekToEnd(file); }), failure::pathFileAccessError);
    std::uint8_t buffer[8];
    EXPECT_EQ(files.read(file, buffer), 3u);
    files.close(file);
    EXPECT_EQ(files.writesRefused(), 5);
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{"a", "old"}}));
    EXPECT_EQ(files.openHandles(), 0);
}

TEST(MemoryFileSystem, FaultsHitOnlyTheCallsTheyName) {
    testing::FaultyFileSystem files;
    files.files["pic"] = "abc";
    files.files["REQ"] = "older and longer";
    files.failReadWith = failure::diskNotReady;
    files.readsGranted = 1;
    files.failCloseWith = failure::diskNotReady;

    const FileSystem::Handle picture = files.openForReading("/form/pic");
    std::uint8_t buffer[2];
    EXPECT_EQ(files.read(picture, buffer), 2u);
    EXPECT_EQ(failureOf([&] { files.read(picture, buffer); }), failure::diskNotReady);
    files.close(picture);  // only closing a file opened for writing fails

    const std::optional<FileSystem::Handle> request = files.openExistingForWriting("/form/REQ");
    ASSERT_TRUE(request);
    files.write(*request, kBytes);
    EXPECT_EQ(files.files["REQ"], "newer and longer");
    files.cutAt(*request, 3);
    files.seekToEnd(*request);
    files.write(*request, kBytes);
    EXPECT_EQ(files.files["REQ"], "newnew");
    files.checkStillAtPath(*request, "/form/REQ");
    const std::string content = files.files["REQ"];
    files.files.erase("REQ");
    EXPECT_EQ(failureOf([&] { files.checkStillAtPath(*request, "/form/REQ"); }),
              failure::pathNotFound);
    files.files["REQ"] = content;
    EXPECT_EQ(failureOf([&] { files.close(*request); }), failure::diskNotReady);
    EXPECT_EQ(files.openHandles(), 0) << "closed all the same";
    EXPECT_THROW(files.close(*request), std::logic_error) << "a handle closed already";
}

}  // namespace
}  // namespace briq
