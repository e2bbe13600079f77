/*
 * Converts between time values and their written forms, in local time for people and in UTC for
 * the state file. Both parsers go through readDateTime, which checks the fields and hands back
 * what follows them; each parser then decides what may follow and which zone the fields are in.
 * digitsAt reads the fixed-width numbers underneath and checks no bounds, so the length has to be
 * checked before it is called.
 */
#include "inbox/local_time.hpp"

#include <cstdio>

namespace briq::inbox {

namespace {

// The broken-down time written as YYYY-MM-DD, then optionally a blank or T and HH:MM, then
// optionally :SS; `rest` is what follows.
std::optional<std::tm> readDateTime(std::string_view text, std::string_view& rest) {
    std::size_t at = 0;
    // Reads the next field and moves past it only when it is all digits. Too little text or a
    // non-digit gives -1, which is below the lower bound of each field, so the range checks below
    // also catch a failed read.
    auto number = [&](std::size_t digits) -> int {
        if (at + digits > text.size()) return -1;
        const int value = static_cast<int>(digitsAt(text, at, digits));
        if (value >= 0) at += digits;
        return value;
    };
    // Moves past one character when it is among those allowed; otherwise the position stays, so an
    // optional part can be tried without losing anything.
    auto separator = [&](std::string_view allowed) {
        if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos) return false;
        ++at;
        return true;
    };
    std::tm time{};
    const int year = number(4);
    if (year < 1970 || !separator("-")) return std::nullopt;
    const int month = number(2);
    if (month < 1 || month > 12 || !separator("-")) return std::nullopt;
    const int day = number(2);
    if (day < 1 || day > 31) return std::nullopt;
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    // Once a blank or T is there, hours and minutes must both follow: "2026-12-24 " and
    // "2026-12-24 09" are refused, while "2026-12-24 09:30" passes with its seconds at zero.
    if (separator(" T")) {
        time.tm_hour = number(2);
        if (time.tm_hour < 0 || time.tm_hour > 23 || !separator(":")) return std::nullopt;
        time.tm_min = number(2);
        if (time.tm_min < 0 || time.tm_min > 59) return std::nullopt;
        if (separator(":")) {
            time.tm_sec = number(2);
            // Second 60 is let through for leap seconds; timegm and mktime carry it into the next
            // minute.
            if (time.tm_sec < 0 || time.tm_sec > 60) return std::nullopt;
        }
    }
    rest = text.substr(at);
    return time;
}

}  // namespace

std::string localTimeText(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string localIsoTime(const std::timespec& when) {
    std::tm local{};
    ::localtime_r(&when.tv_sec, &local);
    char text[48];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // Nanoseconds are cut, not rounded, to six digits: 123456789 gives .123456. The length grows
    // with them because the offset is written right behind.
    if (when.tv_nsec != 0)
        length += static_cast<std::size_t>(std::snprintf(text + length, sizeof text - length,
                                                         ".%06ld", when.tv_nsec / 1000));
    const long offset = local.tm_gmtoff;
    // The sign is taken off before dividing, so that both parts come out positive: an offset of
    // -12600 seconds is 210 minutes, written -03:30.
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return text;
}

std::string utcStamp(std::time_t when) {
    std::tm utc{};
    ::gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<std::time_t> parseUtcStamp(std::string_view text) {
    std::string_view rest;
    std::optional<std::tm> time = readDateTime(text, rest);
    // The Z must be there and be the last character; a stamp without it could be local time and is
    // refused.
    if (!time || rest != "Z") return std::nullopt;
    // timegm reads the fields as UTC whatever TZ says, which makes this the reverse of utcStamp.
    return ::timegm(&*time);
}

std::optional<std::time_t> parseLocalDate(std::string_view text) {
    std::string_view rest;
    std::optional<std::tm> time = readDateTime(text, rest);
    if (!time || !rest.empty()) return std::nullopt;
    time->tm_isdst = -1;  // whichever is in force on that day
    const std::time_t when = std::mktime(&*time);
    // mktime reports failure as -1, so the one moment that really has this value, a second before
    // 1970 began in UTC, counts as a failure too.
    if (when == static_cast<std::time_t>(-1)) return std::nullopt;
    return when;
}

long digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    long value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // A sign or a blank is no digit either, so a number read is never negative and -1 can only
        // mean failure.
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace briq::inbox
