#pragma once
// The options that choose and shape the requests shown: --artist, --since, --open and
// --format, shared by list and watch.

#include <optional>
#include <string>

#include "inbox/inbox_command_line.hpp"
#include "inbox/list_formats.hpp"
#include "inbox/request_filter.hpp"

namespace briq::inbox {

// Nothing, with the fault, when a value is not one the option takes.
std::optional<RequestFilter> filterOf(const InboxCommandLine& line, std::string& fault);
std::optional<ListFormat> formatOf(const InboxCommandLine& line, std::string& fault);

}  // namespace briq::inbox
