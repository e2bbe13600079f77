#pragma once
// Finding a file whose name may come in any letter case: pictures and settings come out of
// DOS archives as BRIQ-REQ.DAT, while the program asks for briq-req.dat.

#include <string>

namespace briq {

// The name of an entry of `directory` that equals `name` when ASCII letter case is ignored.
// The exact spelling wins; among other spellings the smallest name in byte order, so the
// choice does not depend on the order of the directory. `name` itself when there is none or
// the directory cannot be read.
std::string findNameAnyCase(const std::string& directory, const std::string& name);

}  // namespace briq
