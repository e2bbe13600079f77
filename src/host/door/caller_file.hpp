#pragma once
// The caller file kept beside each archived request of a door run: the drop file's facts, so
// that whoever reads the archive knows which node and which caller a request came from.

#include <string>

#include "host/door/drop_file.hpp"

namespace briq {

// `key = value` lines in UTF-8, LF line ends: format, node, callerName, callerHandle (when
// the format has one), bbsSoftware (when it names one), secondsLeft. Text that is not UTF-8
// already is taken as code page 437, as DOS-era BBS software writes it; control characters
// are dropped, so that every value stays on its line.
std::string callerFileText(const DropFile& dropFile);

}  // namespace briq
