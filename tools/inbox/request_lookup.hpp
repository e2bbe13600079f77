#pragma once
// The request a command's NAME means: a name as stored (.REQ may be left off), its arrival
// as the table shows it, or the start of one name that no other shares.

#include <optional>
#include <string>
#include <string_view>

#include "inbox/archive_listing.hpp"

namespace briq::inbox {

// Nothing, with the fault, when no request or more than one fits.
std::optional<StoredName> findRequest(int folder, std::string_view wanted, std::string& fault);

}  // namespace briq::inbox
