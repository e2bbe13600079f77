/*
 * Works on request names as text alone: tells whether a name is a request's, derives the names of
 * the files beside it, and reads the UTC time stamped at its start. None of it touches the disk.
 * stampedTime checks length and dashes first, then the digits and their ranges, and each step
 * relies on the one before.
 */
#include "inbox/request_name.hpp"

#include "console/ascii_case.hpp"
#include "inbox/local_time.hpp"

namespace briq::inbox {

namespace {

constexpr std::string_view kRequestEnding = ".REQ";

bool isLeapYear(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

long daysInMonth(long year, long month) {
    constexpr long kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: February has 29 days in 2000 but 28
    // in 2100. The month must be 1 to 12, as it indexes the table.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool isRequestName(std::string_view name) {
    // The name must be longer than the ending, so there is something before it.
    return !name.starts_with('.') && name.size() > kRequestEnding.size() &&
           ascii::equalAnyCase(name.substr(name.size() - kRequestEnding.size()), kRequestEnding);
}

// Cuts the last four characters without looking at them, so the name must be one isRequestName
// accepts: a.req with .STATE gives a.STATE.
std::string besideName(std::string_view requestName, std::string_view ending) {
    return std::string(requestName.substr(0, requestName.size() - kRequestEnding.size())) +
           std::string(ending);
}

std::optional<std::timespec> stampedTime(std::string_view name) {
    // YYYYMMDD-HHMMSS-uuuuuu- : 23 characters, then the host.
    constexpr std::string_view kShape = "dddddddd-dddddd-dddddd-";
    // At least one character must follow the stamp. This also keeps the digitsAt calls below
    // inside the name.
    if (name.size() <= kShape.size()) return std::nullopt;
    // Only the dashes are checked here; a non-digit in a "d" place turns up as -1 from digitsAt.
    for (std::size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] == '-' && name[i] != '-') return std::nullopt;
    const long year = digitsAt(name, 0, 4), month = digitsAt(name, 4, 2), day = digitsAt(name, 6, 2);
    const long hour = digitsAt(name, 9, 2), minute = digitsAt(name, 11, 2), second = digitsAt(name, 13, 2);
    const long micro = digitsAt(name, 16, 6);
    // A -1 fails each lower bound. Microseconds need no upper one, since six digits end at 999999.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60 || micro < 0)
        return std::nullopt;
    // Only after the month is known to be valid, because daysInMonth indexes by it.
    if (day > daysInMonth(year, month)) return std::nullopt;
    std::tm utc{};
    utc.tm_year = static_cast<int>(year - 1900);
    utc.tm_mon = static_cast<int>(month - 1);
    utc.tm_mday = static_cast<int>(day);
    utc.tm_hour = static_cast<int>(hour);
    utc.tm_min = static_cast<int>(minute);
    utc.tm_sec = static_cast<int>(second);
    return std::timespec{::timegm(&utc), micro * 1000};
}

}  // namespace briq::inbox
