#pragma once
// Many requests read and turned into lines at once, on several threads: a large archive costs
// a system call or three per file, and those wait on the kernel, not on each other.

#include <functional>
#include <span>
#include <string>

#include "inbox/archive_listing.hpp"
#include "inbox/list_formats.hpp"
#include "inbox/request_filter.hpp"

namespace briq::inbox {

// The lines of the requests among `names` that `filter` lets through, in the order of
// `names`, handed to `take` a few thousand requests at a time. Requests gone meanwhile are
// passed over.
void formatRequests(int folder, std::span<const StoredName> names, const RequestFilter& filter,
                    ListFormat format, const std::function<void(const std::string&)>& take);

}  // namespace briq::inbox
