#pragma once
// Times as the inbox shows and keeps them: shown in the local time zone (TZ), kept in UTC.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace briq::inbox {

// 2026-12-24 00:25:01, local time: as the table shows it, and as NAME may give it.
std::string localTimeText(std::time_t when);
// 2026-12-24T00:25:01.123456+01:00, local time with its offset from UTC, for other programs;
// the fraction only when there is one.
std::string localIsoTime(const std::timespec& when);

// 2026-12-23T23:25:01Z, as the state file keeps times.
std::string utcStamp(std::time_t when);
std::optional<std::time_t> parseUtcStamp(std::string_view text);

// A local date, or date and time, as people write them: 2026-12-24, 2026-12-24 09:30,
// 2026-12-24T09:30:15.
std::optional<std::time_t> parseLocalDate(std::string_view text);

// The number written by `count` digits at `at` of `text`, which holds them; -1 when one of
// them is not a digit. For the fixed-width fields of the times above and of the copies' names.
long digitsAt(std::string_view text, std::size_t at, std::size_t count);

}  // namespace briq::inbox
