/*
 * Records that a request was taken or done by reading its state file, changing the state in memory
 * and writing the file anew. Both commands follow the same path: currentState finds the request
 * and its state, the command changes only what is not yet set, and store writes and reports the
 * result. Nothing here holds a lock between reading and writing, so each command works on the
 * state as it was when read.
 */
#include "inbox/mark_commands.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "inbox/inbox_output.hpp"
#include "inbox/local_time.hpp"
#include "inbox/request_lookup.hpp"
#include "inbox/request_name.hpp"
#include "inbox/request_state.hpp"
#include "inbox/shown_text.hpp"
#include "inbox/small_file.hpp"

namespace briq::inbox {

namespace {

constexpr std::size_t kLongestStateFile = 16 * 1024;

// Who takes a request when --by names nobody: the user at the keyboard.
std::string loginName() {
    // An empty USER counts as unset and leads on to the password database. When that has no entry
    // either the name stays empty, and the request is taken by nobody named.
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
    if (const passwd* entry = ::getpwuid(::getuid())) return entry->pw_name;
    return {};
}

// The name travels with the state so that store writes beside the very request that was found, not
// beside whatever the user typed.
struct Marking {
    StoredName stored;
    RequestState state;
};

// The request and its state now; nothing when either cannot be had, after saying why.
std::optional<Marking> currentState(const InboxContext& context) {
    std::string fault;
    const std::optional<StoredName> stored = findRequest(context.folder, context.line.words[1], fault);
    if (!stored) {
        complain(fault);
        return std::nullopt;
    }
    const SmallFile file = readSmallFile(context.folder, besideName(stored->name, kStateEnding), kLongestStateFile);
    // Only this outcome stops the command. Any other content is parsed, and text with none of the
    // known keys gives the default state, which is open.
    if (file.outcome == SmallFile::Outcome::unreadable) {
        complain(besideName(stored->name, kStateEnding) + ": " + file.fault);
        return std::nullopt;
    }
    return Marking{*stored, parseRequestState(file.content)};
}

int store(const InboxContext& context, const Marking& marking) {
    const std::string name = besideName(marking.stored.name, kStateEnding);
    // The text is made from the RequestState alone, so lines with keys that parseRequestState does
    // not know are gone after this. An empty fault means success, and the new state is reported
    // only then.
    const std::string fault = replaceFile(context.folder, name, requestStateText(marking.state));
    if (!fault.empty()) {
        complain(context.folderPath + "/" + name + ": cannot be written (" + fault + ")");
        return 1;
    }
    StandardOutput out;
    out.text() = safeUtf8(marking.stored.name) + ": " + std::string(marking.state.word());
    if (marking.state.taken && !marking.state.takenBy.empty()) out.text() += " by " + safeUtf8(marking.state.takenBy);
    out.text() += "\n";
    return 0;
}

}  // namespace

int runTake(const InboxContext& context) {
    const std::string by = context.line.value(InboxOption::by).value_or(loginName());
    // A name that safeUtf8 would change is refused before anything is written. The state file
    // keeps the name on one line, and a line break inside it would start another.
    if (safeUtf8(by) != by) {
        complain("--by wants a name in UTF-8 without control characters");
        return 2;
    }
    std::optional<Marking> marking = currentState(context);
    if (!marking) return 1;
    RequestState& state = marking->state;
    // Taken once, by one artist: a second artist is told who has it, rather than taking it
    // from them unseen.
    if (state.taken && state.takenBy != by) {
        std::string who = state.takenBy.empty() ? "someone" : safeUtf8(state.takenBy);
        if (state.takenAt) who += " on " + localTimeText(*state.takenAt);
        complain(safeUtf8(marking->stored.name) + " is already taken by " + who);
        return 1;
    }
    // Taking it again under the same name keeps the first time. A request already done can still
    // be taken; its word stays "done", as that comes first in word().
    if (!state.taken) {
        state.taken = true;
        state.takenBy = by;
        state.takenAt = std::time(nullptr);
    }
    return store(context, *marking);
}

int runDone(const InboxContext& context) {
    std::optional<Marking> marking = currentState(context);
    if (!marking) return 1;
    // Done again keeps the first time. The request need not have been taken before.
    if (!marking->state.done) {
        marking->state.done = true;
        marking->state.doneAt = std::time(nullptr);
    }
    return store(context, *marking);
}

}  // namespace briq::inbox
