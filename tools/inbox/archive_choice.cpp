/*
 * Settles the archive folder from the command line first and the settings file second, and sets
 * the fault whenever it returns nothing.
 */
#include "inbox/archive_choice.hpp"

#include "host/files/settings_file.hpp"

namespace briq::inbox {

std::optional<std::string> chooseArchive(const InboxCommandLine& line, std::string& fault) {
    if (std::optional<std::string> given = line.value(InboxOption::archive)) {
        // An empty --archive is a fault of its own; it does not fall back to the settings file.
        if (given->empty()) fault = "--archive names no folder";
        return given->empty() ? std::nullopt : given;
    }
    const UploadSettingsResult settings = loadUploadSettings(".");
    if (!settings.ok()) {
        fault = settings.error;
        return std::nullopt;
    }
    if (settings.settings.archiveFolder.empty()) {
        fault = "no archive folder: give --archive DIR, or run it where briq-req.ini sets archiveFolder";
        return std::nullopt;
    }
    return settings.settings.archiveFolder;
}

}  // namespace briq::inbox
