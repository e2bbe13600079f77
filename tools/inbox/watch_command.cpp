#include "inbox/watch_command.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "host/process/owned_fd.hpp"
#include "inbox/archive_listing.hpp"
#include "inbox/inbox_output.hpp"
#include "inbox/list_options.hpp"
#include "inbox/request_name.hpp"
#include "inbox/stored_request.hpp"

namespace briq::inbox {

namespace {

constexpr auto kLookEvery = std::chrono::seconds(2);
// A door's run names its caller file just after its request: a request found alone is given
// that long for its caller file to come, so that its line can tell the caller.
constexpr auto kCallerGrace = std::chrono::milliseconds(300);
constexpr auto kCallerLook = std::chrono::milliseconds(20);
// A request gets its name by a rename or a link from its temporary file; one written in
// place is seen when it is closed, since at its creation it is still empty.
constexpr std::uint32_t kArrivals = IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE;
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// File systems whose folders can be written from other machines, which raise no inotify
// event here: NFS, SMB and CIFS, FUSE (sshfs), Ceph, 9P, AFS.
constexpr unsigned long kSharedFileSystems[] = {0x6969,     0x517B,     0xFF534D42, 0xFE534D42,
                                                0x65735546, 0x00C36400, 0x01021997, 0x5346414F};

bool sharedOverNetwork(int folder) {
    struct statfs info;
    if (::fstatfs(folder, &info) != 0) return false;
    for (unsigned long type : kSharedFileSystems)
        if (static_cast<unsigned long>(info.f_type) == type) return true;
    return false;
}

class Watcher {
public:
    Watcher(const InboxContext& context, const RequestFilter& filter, ListFormat format)
        : context_(context), filter_(filter), format_(format) {}

    int run();

private:
    // The requests there now that were not seen before, told oldest first.
    void lookAgain();
    // A name just created is told only when it is whole already (a link).
    void tell(const std::string& name, bool onlyWhole = false);
    // False when the folder has gone.
    bool takeEvents(int events);

    const InboxContext& context_;
    const RequestFilter& filter_;
    ListFormat format_;
    std::set<std::string> seen_;
    StandardOutput out_;
};

Presence presence(int folder, const std::string& name) {
    return ::faccessat(folder, name.c_str(), F_OK, 0) == 0 ? Presence::unsure : Presence::absent;
}

Presence callerPresence(int folder, const std::string& request) {
    const std::string caller = besideName(request, kCallerEnding);
    const auto deadline = std::chrono::steady_clock::now() + kCallerGrace;
    Presence found = presence(folder, caller);
    while (found == Presence::absent && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kCallerLook);
        found = presence(folder, caller);
    }
    return found;
}

void Watcher::tell(const std::string& name, bool onlyWhole) {
    if (!seen_.insert(name).second) return;
    StoredName stored{name, {}, false, callerPresence(context_.folder, name),
                      presence(context_.folder, besideName(name, kStateEnding))};
    if (const std::optional<std::timespec> stamp = stampedTime(name)) {
        stored.arrived = *stamp;
    } else {
        struct stat info;
        if (::fstatat(context_.folder, name.c_str(), &info, 0) == 0) stored.arrived = info.st_mtim;
    }
    if (!filter_.mayMatch(stored)) return;
    const std::optional<StoredRequest> request = readStoredRequest(context_.folder, stored);
    if (onlyWhole && request && !request->answers) {
        seen_.erase(name);  // its close will tell it
        return;
    }
    if (!request || !filter_.matches(*request)) return;
    appendListLine(out_.text(), format_, *request);
    out_.flush();  // at once: someone is looking
}

void Watcher::lookAgain() {
    ArchiveListing listing = listArchive(context_.folder);
    std::reverse(listing.requests.begin(), listing.requests.end());
    for (const StoredName& stored : listing.requests)
        if (!seen_.contains(stored.name)) tell(stored.name);
}

bool Watcher::takeEvents(int events) {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(events, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;  // nothing more for now
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & kFolderGone) return false;
            if (event->mask & IN_Q_OVERFLOW) lookAgain();
            else if ((event->mask & kArrivals) && event->len > 0 && isRequestName(event->name))
                tell(event->name, (event->mask & IN_CREATE) != 0);
        }
    }
}

int Watcher::run() {
    out_.text() = listHeader(format_);
    out_.flush();
    // Watching starts before the first look, so that nothing stored in between is missed.
    const OwnedFd events(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    const bool watching =
        !context_.line.has(InboxOption::poll) && !sharedOverNetwork(context_.folder) && events.get() >= 0 &&
        ::inotify_add_watch(events.get(), context_.folderPath.c_str(), kArrivals | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) >= 0;
    for (const StoredName& stored : listArchive(context_.folder).requests) seen_.insert(stored.name);
    for (;;) {
        if (!watching) {
            std::this_thread::sleep_for(kLookEvery);
            struct stat info;
            if (::fstatat(context_.folder, ".", &info, 0) != 0 || info.st_nlink == 0) break;
            lookAgain();
            continue;
        }
        pollfd wait{events.get(), POLLIN, 0};
        if (::poll(&wait, 1, -1) < 0 && errno != EINTR) break;
        if (!takeEvents(events.get())) break;
    }
    complain(context_.folderPath + ": the archive folder is gone");
    return 1;
}

}  // namespace

int runWatch(const InboxContext& context) {
    const std::optional<ListChoice> choice = listChoiceOf(context.line);
    if (!choice) return 2;
    return Watcher(context, choice->filter, choice->format).run();
}

}  // namespace briq::inbox
