#pragma once
// Where the user is told to upload the request file, and with which logon: read from
// briq-req.ini, a file of `key = value` lines.
//
// The file's rules:
// - keys are boardName, boardNumber, logonName, password, archiveFolder and idleMinutes,
//   in any letter case; each at most once; idleMinutes is a positive decimal number (10,
//   0.5);
// - blanks and tabs around keys and values are dropped; everything between them is the value,
//   '#', ';', '=' and quotes included, so passwords may hold any of them;
// - a line whose first non-blank is '#' or ';' is a comment; blank lines are allowed; lines
//   end in LF, CR LF or CR alone; a UTF-8 byte order mark at the start is skipped;
// - when every shown value (all but archiveFolder) is valid UTF-8 made of characters that
//   code page 437 has, they are converted to code page 437; otherwise they are all taken byte
//   for byte, as code page 437 already; archiveFolder, a path, is always taken byte for byte;
// - anything else (a section header, a line without '=', an unknown key, a NUL byte) makes
//   the whole file an error, so a typo is never silently ignored.

#include <optional>
#include <string>
#include <string_view>

namespace briq {

struct UploadSettings {
    std::string boardName;
    std::string boardNumber;
    std::string logonName = "BRiQAPP";
    std::string password;
    // Where a copy of every complete request is kept; empty: nowhere. Not shown on the page.
    std::string archiveFolder;
    // How long the run waits for a key at any wait before it ends; none: no limit. Not an
    // upload detail, but a setting of the same file.
    std::optional<double> idleMinutes;
};

struct UploadSettingsResult {
    UploadSettings settings;  // defaults where the file names nothing, or on error
    // Empty when the file is good. Otherwise one line naming the file, the line and what is
    // wrong; it never shows a value.
    std::string error;
    bool ok() const { return error.empty(); }
};

// `fileName` is only for the error line.
UploadSettingsResult parseUploadSettings(std::string_view content, std::string_view fileName);

}  // namespace briq
