#pragma once
// `show NAME`: one request in UTF-8, every byte as its glyph, after its arrival, state and
// caller.

#include "inbox/inbox_context.hpp"

namespace briq::inbox {

int runShow(const InboxContext& context);

}  // namespace briq::inbox
