#include "host/files/errno_failures.hpp"

#include <array>
#include <cerrno>
#include <cstddef>

#include "run/failure.hpp"

namespace briq {

namespace {

constexpr std::size_t kSteps = 8;

struct ErrnoRow {
    int error;
    std::array<int, kSteps> failures;  // in the order of FileStep
};

// The failures by short names, so that the table below stays a grid.
constexpr int kNotFound = failure::fileNotFound;
constexpr int kBadMode = failure::badFileMode;
constexpr int kNoPath = failure::pathNotFound;
constexpr int kAccess = failure::pathFileAccessError;
constexpr int kRecord = failure::badRecordNumber;
constexpr int kDevice = failure::deviceIoError;
constexpr int kDenied = failure::permissionDenied;
constexpr int kHandles = failure::tooManyFiles;
constexpr int kFull = failure::diskFull;
constexpr int kNoDrive = failure::deviceUnavailable;
constexpr int kNotReady = failure::diskNotReady;
constexpr int kMedia = failure::diskMediaError;
constexpr int kMemory = failure::outOfMemory;

// Device errors give the same failure at every step, except that the picture's open and read
// have their own catch-all failures (kNotFound, kBadMode) for everything that is not the
// device's fault. The last row is the fallback for any errno not listed.
//
//  errno          openPic    readPic   openReq    create     writeOut  cut       seekEnd   close
constexpr ErrnoRow kTable[] = {
    // the path: the directory is missing or is not one
    {ENOENT,       {kNotFound, kBadMode, kNoPath,   kNoPath,   kAccess,  kAccess,  kRecord,  kDevice}},
    {ENOTDIR,      {kNotFound, kBadMode, kNoPath,   kNoPath,   kAccess,  kAccess,  kRecord,  kDevice}},
    {ENAMETOOLONG, {kNotFound, kBadMode, kNoPath,   kNoPath,   kAccess,  kAccess,  kRecord,  kDevice}},
    {ELOOP,        {kNotFound, kBadMode, kNoPath,   kNoPath,   kAccess,  kAccess,  kRecord,  kDevice}},
    // access refused: a read-only file, a directory of that name, a refused write
    {EACCES,       {kNotFound, kBadMode, kAccess,   kAccess,   kAccess,  kAccess,  kRecord,  kDevice}},
    {EPERM,        {kNotFound, kBadMode, kAccess,   kAccess,   kAccess,  kAccess,  kRecord,  kDevice}},
    {EISDIR,       {kNotFound, kBadMode, kAccess,   kAccess,   kAccess,  kAccess,  kRecord,  kDevice}},
    // write-protected medium, or another program holds the file
    {EROFS,        {kDenied,   kDenied,  kDenied,   kDenied,   kDenied,  kDenied,  kDenied,  kDenied}},
    {ETXTBSY,      {kDenied,   kDenied,  kDenied,   kDenied,   kDenied,  kDenied,  kDenied,  kDenied}},
    {EBUSY,        {kDenied,   kDenied,  kDenied,   kDenied,   kDenied,  kDenied,  kDenied,  kDenied}},
    {EAGAIN,       {kDenied,   kDenied,  kDenied,   kDenied,   kDenied,  kDenied,  kDenied,  kDenied}},
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK,  {kDenied,   kDenied,  kDenied,   kDenied,   kDenied,  kDenied,  kDenied,  kDenied}},
#endif
    {ENOLCK,       {kDenied,   kDenied,  kDenied,   kDenied,   kDenied,  kDenied,  kDenied,  kDenied}},
    // no free handle; at opening, no room for a new directory entry
    {EMFILE,       {kNotFound, kBadMode, kHandles,  kHandles,  kAccess,  kAccess,  kRecord,  kDevice}},
    {ENFILE,       {kNotFound, kBadMode, kHandles,  kHandles,  kAccess,  kAccess,  kRecord,  kDevice}},
    {ENOSPC,       {kNotFound, kBadMode, kHandles,  kHandles,  kFull,    kFull,    kRecord,  kFull}},
    {EDQUOT,       {kNotFound, kBadMode, kHandles,  kHandles,  kFull,    kFull,    kRecord,  kFull}},
    {EFBIG,        {kNotFound, kBadMode, kAccess,   kAccess,   kFull,    kFull,    kRecord,  kFull}},
    // faults of the drive itself
    {EIO,          {kDevice,   kDevice,  kDevice,   kDevice,   kDevice,  kDevice,  kDevice,  kDevice}},
    {ENXIO,        {kNoDrive,  kNoDrive, kNoDrive,  kNoDrive,  kNoDrive, kNoDrive, kNoDrive, kNoDrive}},
    {ENODEV,       {kNoDrive,  kNoDrive, kNoDrive,  kNoDrive,  kNoDrive, kNoDrive, kNoDrive, kNoDrive}},
    {ENOMEDIUM,    {kNotReady, kNotReady, kNotReady, kNotReady, kNotReady, kNotReady, kNotReady, kNotReady}},
    {EMEDIUMTYPE,  {kMedia,    kMedia,   kMedia,    kMedia,    kMedia,   kMedia,   kMedia,   kMedia}},
    // the host ran out of memory for the step
    {ENOMEM,       {kNotFound, kBadMode, kMemory,   kMemory,   kMemory,  kMemory,  kMemory,  kMemory}},
    // anything else
    {0,            {kNotFound, kBadMode, kAccess,   kAccess,   kAccess,  kAccess,  kRecord,  kDevice}},
};

constexpr const ErrnoRow& rowFor(int error) {
    for (const ErrnoRow& row : kTable)
        if (row.error == error) return row;
    return kTable[std::size(kTable) - 1];
}

}  // namespace

int failureForErrno(FileStep step, int error) {
    return rowFor(error).failures[static_cast<std::size_t>(step)];
}

void raiseFileFailure(FileStep step, int error, std::source_location where) {
    raiseFailure(failureForErrno(step, error), where);
}

}  // namespace briq
