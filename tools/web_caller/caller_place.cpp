#include "caller_place.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace web_caller {

bool takePlace(const std::string& run, int callers, CallerPlace& place) {
    // Each place's name looked up in the opened folder, not along the whole path again.
    const int places = open((run + "/places").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (places < 0) return false;
    place = {};
    bool opened = true;
    // From a place of the process's own, so that with most places held a caller tries half
    // of them on average, not all.
    const int first = static_cast<int>(getpid() % callers);
    for (int tried = 0; tried < callers && opened; ++tried) {
        const int number = (first + tried) % callers + 1;
        const int lock = openat(places, std::to_string(number).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        opened = lock >= 0;
        if (opened && flock(lock, LOCK_EX | LOCK_NB) == 0) {
            place = {lock, number};
            break;
        }
        if (opened) close(lock);
    }
    close(places);
    return opened;
}

}  // namespace web_caller
