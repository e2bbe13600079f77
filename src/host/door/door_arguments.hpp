#pragma once
// The arguments a door takes from BBS software: the drop file, as the software passes its
// path (%f and the like) or as --drop-file names it, and --connect for software that starts
// a server for the door and passes its port. Every other argument is left alone, since each
// BBS passes doors arguments of its own. A hand scan rather than getopt: getopt would reorder
// those arguments and stumble over options it does not know.

#include <string>

namespace briq {

struct DoorArguments {
    std::string dropFilePath;   // empty: no drop file
    std::string connectTarget;  // HOST:PORT; empty: the caller is on the standard streams
    std::string error;          // an option without its value: the run does not start
};

// An argument that names an existing file called DOOR.SYS, DOOR32.SYS or DORINFO*.DEF (any
// letter case, any folder) is the drop file; --drop-file PATH names one whatever its name and
// comes first. --drop-file=PATH and --connect=HOST:PORT work too.
DoorArguments doorArgumentsFrom(int argc, const char* const* argv);

}  // namespace briq
