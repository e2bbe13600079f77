#pragma once
// `watch [--artist NAME] [--format table|csv|json] [--poll]`: each request as it is stored,
// as a line of the list, until interrupted. The folder's changes come from inotify where it can
// watch the folder, else from a look every few seconds: where inotify cannot be had, on a
// folder shared over the network, where another machine's writes raise no event, and when
// --poll asks for it (a share this does not know for one).

#include "inbox/inbox_context.hpp"

namespace briq::inbox {

int runWatch(const InboxContext& context);

}  // namespace briq::inbox
