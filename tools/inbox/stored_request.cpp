/*
 * Gathers one request from up to three files of the archive folder: the request itself, then the
 * caller and state files beside it, which are opened only when the listing did not rule them out.
 * Just a missing request ends the read with nothing; an unreadable one still comes back, with its
 * fault in place of answers.
 */
#include "inbox/stored_request.hpp"

#include "form/request_file.hpp"
#include "inbox/request_name.hpp"
#include "inbox/small_file.hpp"

namespace briq::inbox {

namespace {

// The longest request the form writes is 3868 bytes; anything much longer is not one.
constexpr std::size_t kLongestRequest = 4096;
// Caller and state files are a few short lines.
constexpr std::size_t kLongestBesideFile = 16 * 1024;

}  // namespace

std::optional<StoredRequest> readStoredRequest(int folder, const StoredName& stored) {
    SmallFile file = readSmallFile(folder, stored.name, kLongestRequest, stored.plainFile);
    if (file.outcome == SmallFile::Outcome::missing) return std::nullopt;
    StoredRequest request{stored, std::move(file.content), std::nullopt, std::move(file.fault), {}, {}};
    if (file.outcome == SmallFile::Outcome::read) {
        // Parsed from request.content because file.content has been moved from by now.
        ReadRequest read = readRequestFileContent(request.content);
        request.answers = std::move(read.answers);
        request.fault = std::move(read.fault);
    }
    if (stored.caller != Presence::absent) {
        SmallFile caller = readSmallFile(folder, besideName(stored.name, kCallerEnding), kLongestBesideFile,
                                         stored.caller == Presence::plainFile);
        // A caller file that is gone or unreadable leaves caller empty and does not fail the
        // request.
        if (caller.outcome == SmallFile::Outcome::read) request.caller = parseCallerFacts(caller.content);
    }
    if (stored.state != Presence::absent) {
        SmallFile state = readSmallFile(folder, besideName(stored.name, kStateEnding), kLongestBesideFile,
                                        stored.state == Presence::plainFile);
        if (state.outcome == SmallFile::Outcome::read) request.state = parseRequestState(state.content);
    }
    return request;
}

}  // namespace briq::inbox
