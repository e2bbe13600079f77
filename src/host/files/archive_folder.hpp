#pragma once
// The request archive as a folder on disk, which the node folders of a board may share.
// Each copy is written to a hidden temporary file in the folder and renamed into place, so
// the folder never shows a partial request; the rename never replaces another copy, and the
// folder is synced after it, so the copy outlasts a power cut once the run ends.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "form/request_archive.hpp"

namespace briq {

// Where a door's request came from: the node, in the copy's name, and the caller file's
// text, stored beside the copy under the same name ending in .CALLER instead of .REQ.
struct RequestOrigin {
    long node = 0;
    std::string callerFile;
};

class ArchiveFolder : public RequestArchive {
public:
    // `folder` is absolute or relative to the current directory; it is created when missing,
    // its parent is not.
    explicit ArchiveFolder(std::string folder, std::optional<RequestOrigin> origin = std::nullopt)
        : folder_(std::move(folder)), origin_(std::move(origin)) {}
    // The copy gets its name first, its caller file after: whoever reads the folder never
    // finds a caller file without its request.
    std::string store(std::string_view content) override;

private:
    std::string folder_;
    std::optional<RequestOrigin> origin_;
};

// The name of one copy: the UTC date and time to the microsecond, the host, a door's node
// and the process, as in 20261223-232501-123456-bbs1-node3-4242.REQ. Names sort by time, and
// two runs seldom share one, on one machine or on several sharing the folder: only where
// process numbers repeat (containers) and the clock is coarse. Of `host` only letters,
// digits and '-' are kept, up to its first dot.
std::string archiveName(const std::timespec& when, std::string_view host, long processId,
                        std::optional<long> node = std::nullopt);

// The caller file's name beside the copy called `requestName`: .REQ becomes .CALLER.
std::string callerFileName(std::string_view requestName);

// The name a copy gets when `name` is taken already: "-2", "-3" and so on before its ending,
// which stays .REQ for whoever lists the copies.
std::string archiveNameWithSuffix(std::string_view name, int suffix);

}  // namespace briq
