#pragma once
// Where a copy of every request that was closed complete is kept, when the board keeps one:
// BRIQREQ.REQ holds only the latest caller's request.

#include <string>
#include <string_view>

namespace briq {

class RequestArchive {
public:
    virtual ~RequestArchive() = default;
    // Stores `content` under a name of its own. Empty when it is stored; otherwise one line
    // that names the place and the fault. Never raises a failure.
    virtual std::string store(std::string_view content) = 0;
};

}  // namespace briq
