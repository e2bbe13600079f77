#pragma once
// The options that choose and shape the requests shown: --artist, --since, --open and
// --format, shared by list and watch.

#include <optional>

#include "inbox/inbox_command_line.hpp"
#include "inbox/list_formats.hpp"
#include "inbox/request_filter.hpp"

namespace briq::inbox {

// Which requests to show, and how.
struct ListChoice {
    RequestFilter filter;
    ListFormat format;
};

// Nothing, once the fault is told on standard error, when a value is not one its option
// takes; when both --since and --format are wrong, --format's fault is the one told.
std::optional<ListChoice> listChoiceOf(const InboxCommandLine& line);

}  // namespace briq::inbox
