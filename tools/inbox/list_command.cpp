#include "inbox/list_command.hpp"

#include "inbox/archive_listing.hpp"
#include "inbox/inbox_output.hpp"
#include "inbox/list_options.hpp"
#include "inbox/request_reading.hpp"

namespace briq::inbox {

int runList(const InboxContext& context) {
    std::string fault;
    const std::optional<RequestFilter> filter = filterOf(context.line, fault);
    const std::optional<ListFormat> format = formatOf(context.line, fault);
    if (!filter || !format) {
        complain(fault);
        return 2;
    }
    const ArchiveListing listing = listArchive(context.folder);
    if (!listing.fault.empty()) {
        complain(context.folderPath + ": cannot be read (" + listing.fault + ")");
        return 1;
    }
    StandardOutput out;
    out.text() = listHeader(*format);
    formatRequests(context.folder, listing.requests, *filter, *format, [&out](const std::string& line) {
        out.text() += line;
        out.flushWhenLarge();
    });
    return 0;
}

}  // namespace briq::inbox
