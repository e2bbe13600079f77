/*
 * Finds the one stored request that a typed name means, by listing the folder and trying three
 * ways of matching in turn. Each way goes over the whole listing: one match is the answer, several
 * are a fault, and none leads on to the next way. An exact name therefore wins even when it is
 * also the start of longer names.
 */
#include "inbox/request_lookup.hpp"

#include <functional>
#include <vector>

#include "inbox/local_time.hpp"
#include "inbox/shown_text.hpp"

namespace briq::inbox {

namespace {

// At most this many names are told; with five matches the message gives the count, three names and
// "...".
constexpr std::size_t kNamesTold = 3;

std::string ambiguity(std::string_view wanted, const std::vector<const StoredName*>& fitting) {
    std::string fault = safeUtf8(wanted) + " fits " + std::to_string(fitting.size()) + " requests:";
    for (std::size_t i = 0; i < fitting.size() && i < kNamesTold; ++i)
        fault += " " + safeUtf8(fitting[i]->name);
    if (fitting.size() > kNamesTold) fault += " ...";
    return fault;
}

}  // namespace

std::optional<StoredName> findRequest(int folder, std::string_view wanted, std::string& fault) {
    ArchiveListing listing = listArchive(folder);
    if (!listing.fault.empty()) {
        fault = "the archive folder cannot be read (" + listing.fault + ")";
        return std::nullopt;
    }
    // The ways NAME can name a request, from the most exact; the first way that fits any
    // request decides.
    const std::string withEnding = std::string(wanted) + ".REQ";
    const auto exactly = [&](const StoredName& s) { return s.name == wanted || s.name == withEnding; };
    // Compared as text down to the second, so two requests that arrived within the same second are
    // ambiguous this way.
    const auto byArrival = [&](const StoredName& s) { return localTimeText(s.arrived.tv_sec) == wanted; };
    // An empty name is the start of every name, and without this test it would pick the request in
    // an archive that holds just one.
    const auto byStart = [&](const StoredName& s) { return !wanted.empty() && s.name.starts_with(wanted); };
    // Each lambda has a type of its own; std::function gives them a common one, so that they can
    // share a list.
    for (const auto& fits : {std::function<bool(const StoredName&)>(exactly), std::function<bool(const StoredName&)>(byArrival),
                             std::function<bool(const StoredName&)>(byStart)}) {
        // These pointers lead into the listing, which must stay unchanged while they are in use;
        // the match is returned as a copy.
        std::vector<const StoredName*> fitting;
        for (const StoredName& stored : listing.requests)
            if (fits(stored)) fitting.push_back(&stored);
        if (fitting.size() == 1) return *fitting.front();
        if (fitting.size() > 1) {
            fault = ambiguity(wanted, fitting);
            return std::nullopt;
        }
    }
    fault = "no request " + safeUtf8(wanted) + " in the archive";
    return std::nullopt;
}

}  // namespace briq::inbox
