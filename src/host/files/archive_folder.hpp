#pragma once
// The request archive as a folder on disk, which the node folders of a board may share.
// Each copy is written to a hidden temporary file in the folder and renamed into place, so
// the folder never shows a partial request.

#include <ctime>
#include <string>
#include <string_view>

#include "form/request_archive.hpp"

namespace briq {

class ArchiveFolder : public RequestArchive {
public:
    // `folder` is absolute or relative to the current directory; it is created when missing,
    // its parent is not.
    explicit ArchiveFolder(std::string folder) : folder_(std::move(folder)) {}
    std::string store(std::string_view content) override;

private:
    std::string folder_;
};

// The name of one copy: the UTC date and time to the microsecond, the host and the process,
// as in 20261223-232501-123456-node1-4242.REQ. Names sort by time, and two runs never share
// one, on one machine or on several sharing the folder. Of `host` only letters, digits and
// '-' are kept, up to its first dot.
std::string archiveName(const std::timespec& when, std::string_view host, long processId);

}  // namespace briq
