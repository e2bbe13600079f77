#include "caller_place.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace web_caller {
namespace {

// Place k is byte k - 1 of this file, held by an open file description's lock: the kernel
// lets it go however the caller's process ends, and a try is one fcntl, no file opened per
// place.
constexpr const char* placesName = "/places/held";

// The file's text names the place to try first: the one a caller let go last (its keeper
// names it when the caller process was killed), else the one after the last taken. So a
// caller who comes after one who left, or after callers who came in turn, takes a place at
// the first try however many are held. A lost race costs only a try, so the hint takes no
// lock.
void hint(int held, int number) {
    const std::string text = std::to_string(number) + "\n";
    (void)!pwrite(held, text.data(), text.size(), 0);
}

int hintedPlace(int held, int callers) {
    char digits[16] = {};
    const ssize_t got = pread(held, digits, sizeof digits - 1, 0);
    const int number = got > 0 ? std::atoi(digits) : 0;
    return number >= 1 && number <= callers ? number : static_cast<int>(getpid() % callers) + 1;
}

bool hold(int held, int number) {
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = number - 1;
    lock.l_len = 1;
    return fcntl(held, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

bool takePlace(const std::string& run, int callers, CallerPlace& place) {
    place = {};
    const int held = open((run + placesName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (held < 0) return false;
    const int first = hintedPlace(held, callers);
    for (int tried = 0; tried < callers; ++tried) {
        const int number = (first - 1 + tried) % callers + 1;
        if (!hold(held, number)) continue;
        place = {held, number};
        hint(held, number % callers + 1);
        return true;
    }
    close(held);
    return true;
}

void nameNext(const std::string& run, int number) {
    const int held = open((run + placesName).c_str(), O_WRONLY | O_CLOEXEC);
    if (held < 0) return;
    hint(held, number);
    close(held);
}

void letGo(CallerPlace& place) {
    if (place.lock < 0) return;
    hint(place.lock, place.number);
    close(place.lock);
    place = {};
}

}  // namespace web_caller
