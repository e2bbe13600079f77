#pragma once
// Opening a name that may be a symbolic link, on a machine where others can write in the
// folder. The operator links node folders to shared pictures, requests to devices and the
// like; a link planted by anyone else could make the form read or overwrite a file that is
// not its own, so it is not followed.

#include <sys/types.h>

#include <string>

namespace briq {

// Whether a link that belongs to `owner` may be followed: root's and the running user's.
bool linkOwnerTrusted(uid_t owner);

// open(2) of `path` with `flags`, where a symbolic link at the name, and at each name a link
// leads to, is followed only when linkOwnerTrusted says so. Links among the folders on the
// way are the system's and are followed as always. The descriptor, or -1 with errno set:
// EACCES for a link of anyone else, ELOOP for a chain too long.
int openFollowingTrustedLinks(const std::string& path, int flags);

}  // namespace briq
