#pragma once
// `list [--artist NAME] [--since DATE] [--open] [--format table|csv|json]`: the requests,
// newest first.

#include "inbox/inbox_context.hpp"

namespace briq::inbox {

int runList(const InboxContext& context);

}  // namespace briq::inbox
