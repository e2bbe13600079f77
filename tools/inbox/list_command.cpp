/*
 * Runs the list command, from its options through the folder's names to buffered output, and
 * returns 2 for bad options, 1 for an unreadable folder and 0 otherwise.
 */
#include "inbox/list_command.hpp"

#include "inbox/archive_listing.hpp"
#include "inbox/inbox_output.hpp"
#include "inbox/list_options.hpp"
#include "inbox/request_reading.hpp"

namespace briq::inbox {

int runList(const InboxContext& context) {
    const std::optional<ListChoice> choice = listChoiceOf(context.line);
    if (!choice) return 2;
    const ArchiveListing listing = listArchive(context.folder);
    if (!listing.fault.empty()) {
        complain(context.folderPath + ": cannot be read (" + listing.fault + ")");
        return 1;
    }
    StandardOutput out;
    // Placed in the buffer first, the header is printed even when no request follows.
    out.text() = listHeader(choice->format);
    formatRequests(context.folder, listing.requests, choice->filter, choice->format, [&out](const std::string& line) {
        out.text() += line;
        out.flushWhenLarge();
    });
    return 0;
}

}  // namespace briq::inbox
