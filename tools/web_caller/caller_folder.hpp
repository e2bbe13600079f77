#pragma once
// The caller's own folder: made fresh for the owner alone with the picture and the settings
// copied in, and at the end removed, or moved aside when it holds the only copy of a request.

#include <string>

namespace web_caller {

// RUN/callers/caller.XXXXXXXX (0700) with RUN/app's briq-req.dat and briq-req.ini copied in;
// empty when it cannot be made whole (nothing is left behind then).
std::string makeCallerFolder(const std::string& run);

// The folder and everything in it.
void removeFolder(const std::string& folder);

// The folder renamed to `to`, copied across when `to` is on another file system; false
// when it stays where it is.
bool moveFolder(const std::string& folder, const std::string& to);

// The whole of a small file, empty when it cannot be read.
std::string readSmallFile(const std::string& path);

bool exists(const std::string& path);

}  // namespace web_caller
