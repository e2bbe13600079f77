#pragma once
// The drop file BBS software writes for a door: which node this is, who the caller is, how
// long they may stay, whether their terminal shows ANSI graphics, and, in DOOR32.SYS, the
// connection they came in on. Only the lines the form needs are read and only they are
// checked: real files carry odd values elsewhere (baud rates beyond the documented top,
// placeholder phone numbers and paths), which no door should stumble over.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace briq {

enum class DropFileFormat { doorSys, door32Sys, dorinfoDef };

// DOOR32.SYS's comm types: the door is local, on a serial line, or on the caller's telnet
// socket, whose descriptor it inherits.
enum class CommType { local = 0, serial = 1, telnet = 2 };

struct DropFile {
    DropFileFormat format = DropFileFormat::doorSys;
    long node = 0;
    std::string callerName;                   // bytes as the file has them (CP437 or UTF-8)
    std::optional<std::string> callerHandle;  // the 52-line DOOR.SYS and DOOR32.SYS have one
    std::optional<std::string> bbsSoftware;   // DOOR32.SYS names it, with its version
    long long secondsLeft = 0;                // this call's time left at the start
    bool ansi = true;                         // the caller's terminal shows ANSI graphics
    CommType commType = CommType::local;      // DOOR32.SYS; the others are local
    long long commHandle = -1;                // DOOR32.SYS, for the telnet comm type
};

struct DropFileResult {
    std::optional<DropFile> dropFile;  // nothing when the file is at fault
    std::size_t line = 0;              // the line at fault, counted from 1
    std::string fault;                 // what is wrong there
};

// "DOOR.SYS", "DOOR32.SYS", "DORINFO1.DEF": the format's name as the files are called.
std::string_view formatName(DropFileFormat format);

// The format that a file of this name (no folder; any letter case) is in, as BBS software
// names them: DOOR.SYS, DOOR32.SYS, DORINFO.DEF or DORINFOn.DEF for node n.
std::optional<DropFileFormat> dropFileFormatOfName(std::string_view fileName);

// The format of a file whose name does not say it: DOOR.SYS starts with its COM port
// ("COM1:"), DOOR32.SYS with its comm type (one digit), DORINFO with the board's name.
DropFileFormat dropFileFormatOfContent(std::string_view content);

// The node a DORINFO file's name carries: n in DORINFOn.DEF; 1 for any other name.
long dorinfoNodeOfName(std::string_view fileName);

// Reads `content` (CR LF or LF lines) as a drop file of `format`. A DORINFO file names no
// node, so it takes `dorinfoNode`. No time left at all is a fault of the time's line.
DropFileResult parseDropFile(DropFileFormat format, std::string_view content,
                             long dorinfoNode = 1);

}  // namespace briq
