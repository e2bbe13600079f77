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

// Device errors give the same failure at every step, except that the picture's open and read
// have their own catch-all failures (53, 54) for everything that is not the device's fault.
// The last row is the fallback for any errno not listed.
//
//  errno          openPic readPic openReq create writeOut  cut  seekEnd close
constexpr ErrnoRow kTable[] = {
    // the path: the directory is missing or is not one
    {ENOENT,       {53,     54,     76,     76,     75,      75,   63,     57}},
    {ENOTDIR,      {53,     54,     76,     76,     75,      75,   63,     57}},
    {ENAMETOOLONG, {53,     54,     76,     76,     75,      75,   63,     57}},
    {ELOOP,        {53,     54,     76,     76,     75,      75,   63,     57}},
    // access refused: a read-only file, a directory of that name, a refused write
    {EACCES,       {53,     54,     75,     75,     75,      75,   63,     57}},
    {EPERM,        {53,     54,     75,     75,     75,      75,   63,     57}},
    {EISDIR,       {53,     54,     75,     75,     75,      75,   63,     57}},
    // write-protected medium, or another program holds the file
    {EROFS,        {70,     70,     70,     70,     70,      70,   70,     70}},
    {ETXTBSY,      {70,     70,     70,     70,     70,      70,   70,     70}},
    {EBUSY,        {70,     70,     70,     70,     70,      70,   70,     70}},
    {EAGAIN,       {70,     70,     70,     70,     70,      70,   70,     70}},
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK,  {70,     70,     70,     70,     70,      70,   70,     70}},
#endif
    {ENOLCK,       {70,     70,     70,     70,     70,      70,   70,     70}},
    // no free handle; at opening, no room for a new directory entry
    {EMFILE,       {53,     54,     67,     67,     75,      75,   63,     57}},
    {ENFILE,       {53,     54,     67,     67,     75,      75,   63,     57}},
    {ENOSPC,       {53,     54,     67,     67,     61,      61,   63,     61}},
    {EDQUOT,       {53,     54,     67,     67,     61,      61,   63,     61}},
    {EFBIG,        {53,     54,     75,     75,     61,      61,   63,     61}},
    // faults of the drive itself
    {EIO,          {57,     57,     57,     57,     57,      57,   57,     57}},
    {ENXIO,        {68,     68,     68,     68,     68,      68,   68,     68}},
    {ENODEV,       {68,     68,     68,     68,     68,      68,   68,     68}},
    {ENOMEDIUM,    {71,     71,     71,     71,     71,      71,   71,     71}},
    {EMEDIUMTYPE,  {72,     72,     72,     72,     72,      72,   72,     72}},
    // the host ran out of memory for the step
    {ENOMEM,       {53,     54,     7,      7,      7,       7,    7,      7}},
    // anything else
    {0,            {53,     54,     75,     75,     75,      75,   63,     57}},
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
