#include "host/files/errno_failures.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "run/failure.hpp"

namespace briq {
namespace {

struct ErrnoCase {
    FileStep step;
    int error;
    int failure;
};

using S = FileStep;

// Only the faults that cannot be made for real here: a full or read-only medium, a missing
// disk, the host out of memory, or calls that fail only on a broken descriptor. The others
// (a missing folder, a directory or a running program by that name, a link to itself, an
// unclaimed device, no free handle, a file that may not grow, /dev/full, reads and writes the
// kernel refuses) are made for real in posix_file_system_test.cpp.
const ErrnoCase kCases[] = {
    // The picture: anything but a device error is "File not found" at open, "Bad file mode"
    // at read, whatever the cause.
    {S::openPicture, ENOMEM, 53},
    {S::openPicture, EIO, 57},
    {S::openPicture, ENOMEDIUM, 71},
    {S::readPicture, EISDIR, 54},
    {S::readPicture, EINVAL, 54},
    {S::readPicture, EMEDIUMTYPE, 72},
    // Opening and creating the request file.
    {S::openRequest, EROFS, 70},
    {S::openRequest, EAGAIN, 70},
    {S::openRequest, ENOMEM, 7},
    {S::createRequest, ENFILE, 67},
    {S::createRequest, ENOSPC, 67},
    {S::createRequest, EDQUOT, 67},
    {S::createRequest, EINVAL, 75},
    // Writing out, cutting, seeking, closing.
    {S::writeOut, EDQUOT, 61},
    {S::writeOut, EACCES, 75},
    {S::writeOut, EBADF, 75},
    {S::writeOut, EROFS, 70},
    {S::writeOut, ENXIO, 68},
    {S::writeOut, ENODEV, 68},
    {S::cut, EPERM, 75},
    {S::cut, EIO, 57},
    {S::seekEnd, EINVAL, 63},
    {S::seekEnd, EOVERFLOW, 63},
    {S::seekEnd, EIO, 57},
    {S::close, ENOSPC, 61},
    {S::close, EIO, 57},
    {S::close, EBADF, 57},
};

TEST(ErrnoFailures, FaultsThatCannotBeMadeHereGiveTheirFailures) {
    for (const ErrnoCase& c : kCases) {
        EXPECT_EQ(failureForErrno(c.step, c.error), c.failure)
            << "step " << static_cast<int>(c.step) << ", errno " << c.error;
    }
}

TEST(ErrnoFailures, RaisesTheMappedFailureWithTheCallersAddress) {
    auto where = std::source_location::current();
    try {
        raiseFileFailure(FileStep::createRequest, ENOENT, where);
        FAIL() << "no failure raised";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), 76);
        EXPECT_EQ(failure.address(), placeCode(where));
    }
}

}  // namespace
}  // namespace briq
