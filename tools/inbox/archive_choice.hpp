#pragma once
// Which archive folder the inbox reads: the one --archive names, else the archiveFolder of
// the briq-req.ini in the current folder, as the form itself reads it.

#include <optional>
#include <string>

#include "inbox/inbox_command_line.hpp"

namespace briq::inbox {

// Nothing, with the fault, when no folder is named or the settings file is wrong.
std::optional<std::string> chooseArchive(const InboxCommandLine& line, std::string& fault);

}  // namespace briq::inbox
