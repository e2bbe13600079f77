#pragma once
// Which requests a list shows: by artist (part of the name, any letter case), by arrival, and
// only those nobody has taken.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "inbox/archive_listing.hpp"
#include "inbox/stored_request.hpp"

namespace briq::inbox {

class RequestFilter {
public:
    // `artist` is UTF-8, as typed on the command line; empty matches every request.
    void setArtist(std::string_view artist);
    void setSince(std::time_t since) { since_ = since; }
    void setOpenOnly() { openOnly_ = true; }

    // Before the request is read: by its name and arrival alone.
    bool mayMatch(const StoredName& stored) const;
    bool matches(const StoredRequest& request) const;

private:
    bool artistGiven_ = false;
    std::optional<std::string> artist_;  // folded code page 437; none: not a CP437 text
    std::optional<std::time_t> since_;
    bool openOnly_ = false;
};

// Code page 437 text with every letter in lower case, the accented ones included.
std::string foldedCase(std::string_view cp437);

}  // namespace briq::inbox
