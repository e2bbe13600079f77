#pragma once
// Reading briq-req.ini from disk. The file is optional: without it the upload instructions
// show the defaults.

#include <cstddef>
#include <string>
#include <string_view>

#include "form/upload_settings.hpp"

namespace briq {

inline constexpr std::string_view kSettingsFileName = "briq-req.ini";
// Four short settings never need more; a bigger file is refused rather than read.
inline constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// The settings from briq-req.ini in `directory` (found in any letter case). No such file:
// the defaults. A file that cannot be read, is not a regular file, is larger than
// kLargestSettingsFile or does not parse: the defaults and an error line naming the file.
UploadSettingsResult loadUploadSettings(const std::string& directory);

}  // namespace briq
