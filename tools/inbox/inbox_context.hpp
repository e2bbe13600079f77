#pragma once
// What every command is handed: its command line and the archive folder, open.

#include <string>

#include "inbox/inbox_command_line.hpp"

namespace briq::inbox {

struct InboxContext {
    const InboxCommandLine& line;
    int folder;              // the archive folder, open for reading
    std::string folderPath;  // as given, for messages and for watching
};

}  // namespace briq::inbox
