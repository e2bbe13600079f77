#pragma once
// A small file read whole without trusting its size (it may grow, or be a special file): one
// byte past the limit is asked for, so that a larger file is told from one that fits.

#include <cstddef>
#include <string>

namespace briq {

// Reads `fd` to its end or to `limit` + 1 bytes into `content`, through interrupted reads:
// 0, or the errno of the read that failed. More than `limit` bytes in `content`: the file is
// larger than allowed.
int readLimited(int fd, std::size_t limit, std::string& content);

}  // namespace briq
