// The settings file as it may come: any bytes. An error is one plain line that names the file
// and leaves the defaults; good settings hold no blanks at their ends, no line end and no NUL,
// and read the same when written out again as `key = value` lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/upload_settings.hpp"
#include "support/invariant.hpp"

namespace {

using briq::UploadSettings;
using briq::fuzzing::broken;

constexpr std::string_view kFileName = "briq-req.ini";

bool sameSettings(const UploadSettings& a, const UploadSettings& b) {
    return a.boardName == b.boardName && a.boardNumber == b.boardNumber &&
           a.logonName == b.logonName && a.password == b.password;
}

bool isPlainLine(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void checkValue(std::string_view value) {
    if (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                           value.back() == '\t'))
        broken("values hold no blanks at their ends");
    if (value.find('\n') != std::string_view::npos || value.find('\0') != std::string_view::npos)
        broken("values hold no line end and no NUL");
}

// Written out again. Values that CP437 conversion produced may read differently as UTF-8, and
// a CR at a value's end is taken for part of the line end, so only plain ASCII values are
// expected back unchanged.
void checkWrittenAgain(const UploadSettings& settings) {
    const std::string values[] = {settings.boardName, settings.boardNumber, settings.logonName,
                                  settings.password};
    for (const std::string& value : values)
        if (!isAscii(value) || (!value.empty() && value.back() == '\r')) return;
    const std::string file = "boardName = " + settings.boardName + "\n" +
                             "BOARDNUMBER=" + settings.boardNumber + "\r\n" +
                             "\t# a comment\n" +
                             "logonname =\t" + settings.logonName + "\n" +
                             "password = " + settings.password;
    const briq::UploadSettingsResult again = briq::parseUploadSettings(file, kFileName);
    if (!again.ok() || !sameSettings(again.settings, settings))
        broken("settings read the same when written out again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const briq::UploadSettingsResult result = briq::parseUploadSettings(content, kFileName);
    if (!result.ok()) {
        if (!result.error.starts_with(std::string(kFileName) + " line ") ||
            !isPlainLine(result.error))
            broken("an error is one plain line that names the file");
        if (!sameSettings(result.settings, UploadSettings{}))
            broken("an error leaves the defaults");
        return 0;
    }
    const UploadSettings& s = result.settings;
    for (const std::string* value : {&s.boardName, &s.boardNumber, &s.logonName, &s.password})
        checkValue(*value);
    checkWrittenAgain(s);
    return 0;
}
