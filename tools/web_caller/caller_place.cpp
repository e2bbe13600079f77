#include "caller_place.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace web_caller {

bool takePlace(const std::string& run, int callers, CallerPlace& place) {
    for (int number = 1; number <= callers; ++number) {
        const std::string path = run + "/places/" + std::to_string(number);
        const int lock = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (lock < 0) return false;
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
            place = {lock, number};
            return true;
        }
        close(lock);
    }
    place = {};
    return true;
}

}  // namespace web_caller
