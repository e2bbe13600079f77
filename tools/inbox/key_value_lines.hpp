#pragma once
// The small `key = value` files kept beside a request (its caller, its state): one pair a
// line, blanks around keys and values dropped, '#' lines and blank lines skipped, LF or CR LF
// line ends. Lines without '=' are skipped too: these files are read, never judged.

#include <string_view>
#include <utility>
#include <vector>

namespace briq::inbox {

std::vector<std::pair<std::string_view, std::string_view>> keyValueLines(std::string_view text);

}  // namespace briq::inbox
