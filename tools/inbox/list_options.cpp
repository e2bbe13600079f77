/*
 * Builds the filter and the format from the parsed command line, each in a helper of its own, and
 * joins them into one choice only when both could be had. The helpers report through a shared
 * fault string and print nothing themselves, so a bad command line gives one message even when two
 * options are wrong.
 */
#include "inbox/list_options.hpp"

#include <string>

#include "inbox/inbox_output.hpp"
#include "inbox/local_time.hpp"

namespace briq::inbox {

namespace {

std::optional<RequestFilter> filterOf(const InboxCommandLine& line, std::string& fault) {
    RequestFilter filter;
    if (const std::optional<std::string> artist = line.value(InboxOption::artist)) filter.setArtist(*artist);
    if (const std::optional<std::string> since = line.value(InboxOption::since)) {
        // A bare date leaves the time fields at zero, so 2026-12-24 means local midnight and lets
        // through what arrived from 00:00:00 that day on.
        const std::optional<std::time_t> when = parseLocalDate(*since);
        if (!when) {
            fault = "--since wants a date as 2026-12-24, or 2026-12-24 09:30";
            return std::nullopt;
        }
        filter.setSince(*when);
    }
    if (line.has(InboxOption::openOnly)) filter.setOpenOnly();
    return filter;
}

std::optional<ListFormat> formatOf(const InboxCommandLine& line, std::string& fault) {
    const std::optional<std::string> format = line.value(InboxOption::format);
    // The names are compared exactly: no --format means table, but CSV in capitals is a fault.
    if (!format || *format == "table") return ListFormat::table;
    if (*format == "csv") return ListFormat::csv;
    if (*format == "json") return ListFormat::json;
    fault = "--format is table, csv or json";
    return std::nullopt;
}

}  // namespace

std::optional<ListChoice> listChoiceOf(const InboxCommandLine& line) {
    std::string fault;
    const std::optional<RequestFilter> filter = filterOf(line, fault);
    const std::optional<ListFormat> format = formatOf(line, fault);
    if (!filter || !format) {
        complain(fault);
        return std::nullopt;
    }
    return ListChoice{*filter, *format};
}

}  // namespace briq::inbox
