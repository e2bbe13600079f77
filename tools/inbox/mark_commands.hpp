#pragma once
// `take NAME [--by ARTIST]` and `done NAME`: the request's state, in the state file beside it;
// the request's own bytes stay as they are.

#include "inbox/inbox_context.hpp"

namespace briq::inbox {

int runTake(const InboxContext& context);
int runDone(const InboxContext& context);

}  // namespace briq::inbox
