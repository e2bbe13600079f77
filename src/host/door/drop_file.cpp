/*
 * Reads the three drop file formats into one DropFile. parseDropFile picks the parser for the
 * format; each parser reads its lines by number through a Reader, which holds the split lines and
 * remembers the first fault. After a fault further reads yield empty text or zero, so the parsers
 * run straight through and let result() decide at the end whether the file or the fault is
 * returned. The order of reads therefore settles which of several faults is told. The functions on
 * names and content help choose the format and the DORINFO node beforehand.
 */
#include "host/door/drop_file.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "console/ascii_case.hpp"

namespace briq {

namespace {

// Beyond any call's time, and far inside the range of the seconds it becomes.
constexpr long long kLongestMinutes = 100'000'000;

// The lines are views into `content`, which must outlive them. Blank lines are kept, since the
// formats go by line number, but a final line end adds none: "a\r\n\r\nb\r\n" gives "a", "" and
// "b".
std::vector<std::string_view> splitLines(std::string_view content) {
    // DOS editors end a file with Ctrl-Z; BBS software on DOS kept the habit.
    if (!content.empty() && content.back() == '\x1a') content.remove_suffix(1);
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        content.remove_prefix(end + 1);
    }
    return lines;
}

// The lines of one file, and the first fault found in them.
class Reader {
public:
    // Holds views only, so the content must stay alive and unchanged as long as the Reader is
    // used.
    Reader(DropFileFormat format, std::string_view content)
        : format_(format), lines_(splitLines(content)) {}

    // Lines count from 1, which leaves 0 free to mean that no fault was found.
    bool failed() const { return faultLine_ != 0; }
    DropFileResult result(const DropFile& file) const {
        if (failed()) return {std::nullopt, faultLine_, fault_};
        return {file, 0, {}};
    }

    // A blank line is no fault here and gives empty text, as a missing line does; only the missing
    // line is noted as a fault.
    std::string text(std::size_t line) {
        const auto found = at(line);
        return found ? std::string(*found) : std::string();
    }

    // The whole trimmed line must be one decimal number: "12" passes, while "12 min", "+12" and a
    // number too large for long long are faults. After a fault the returned value means nothing,
    // so callers test failed() before they judge it.
    long long number(std::size_t line, std::string_view what) {
        const auto found = at(line);
        if (!found) return 0;
        long long value = 0;
        const char* end = found->data() + found->size();
        const auto [stop, error] = std::from_chars(found->data(), end, value);
        if (found->empty())
            fail(line, "empty where a number belongs (" + std::string(what) + ")");
        else if (error != std::errc{} || stop != end)
            fail(line, "'" + std::string(*found) + "' is not a number (" + std::string(what) + ")");
        return value;
    }

    long node(std::size_t line) {
        const long long value = number(line, "the node");
        // Without the failed() test, the zero or partial value of a failed read would be judged as
        // if the file had given it.
        if (!failed() && (value < 0 || value > 999'999))
            fail(line, std::to_string(value) + " is not a node number");
        return static_cast<long>(value);
    }

    long long minutes(std::size_t line) {
        const long long value = number(line, "minutes left");
        // The cap comes before the multiplication, so a huge count cannot overflow it: anything
        // above 100,000,000 minutes becomes 6,000,000,000 seconds.
        return std::min(value, kLongestMinutes) * 60;
    }

    // A graphics or emulation number: 0 is plain ASCII, anything above shows ANSI.
    bool ansiLevel(std::size_t line, std::string_view what) {
        const long long level = number(line, what);
        if (!failed() && level < 0) fail(line, std::to_string(level) + " is not " + std::string(what));
        return level > 0;
    }

    // Zero and negative times are both faults. A time that could not be read already has its own
    // fault and is left alone.
    void needTime(std::size_t line, long long seconds) {
        if (failed() || seconds > 0) return;
        fail(line, "the caller has no time left (" + std::to_string(seconds) + " seconds)");
    }

    bool has(std::size_t line) const { return line <= lines_.size(); }
    // Does no range check: call it only after has(line) is true, and with a line of at least 1.
    std::string_view raw(std::size_t line) const { return ascii::trimBlanks(lines_[line - 1]); }

    void fail(std::size_t line, std::string what) {
        // The first fault stays, since later ones may only follow from it.
        if (failed()) return;
        faultLine_ = line;
        fault_ = std::move(what);
    }

private:
    // Line `line` (from 1), trimmed; nothing, with the fault noted, when the file is shorter.
    std::optional<std::string_view> at(std::size_t line) {
        if (failed()) return std::nullopt;
        if (!has(line)) {
            fail(line, "missing: the file has " + std::to_string(lines_.size()) +
                           " lines, too few for " + std::string(formatName(format_)));
            return std::nullopt;
        }
        return raw(line);
    }

    DropFileFormat format_;
    std::vector<std::string_view> lines_;
    std::size_t faultLine_ = 0;
    std::string fault_;
};

// DOOR.SYS: line 4 the node, 10 the caller's name, 18 seconds and 19 minutes left this
// call, 20 the graphics mode; the 52-line form adds the alias at 36.
DropFileResult parseDoorSys(std::string_view content) {
    constexpr std::size_t kNode = 4, kName = 10, kSeconds = 18, kMinutes = 19, kGraphics = 20,
                          kAlias = 36;
    Reader in(DropFileFormat::doorSys, content);
    DropFile file;
    file.format = DropFileFormat::doorSys;
    file.node = in.node(kNode);
    file.callerName = in.text(kName);
    // Seconds where the file gives them, else its minutes; a file too short for either is
    // told at the seconds' line.
    const bool secondsGiven = !in.has(kSeconds) || !in.raw(kSeconds).empty();
    file.secondsLeft = secondsGiven
                           ? std::min(in.number(kSeconds, "seconds left"), kLongestMinutes * 60)
                           : in.minutes(kMinutes);
    // Names the line the time was really taken from, so the message points at the right place.
    in.needTime(secondsGiven ? kSeconds : kMinutes, file.secondsLeft);
    const std::string graphics = ascii::upperCase(in.text(kGraphics));
    if (!in.failed() && graphics != "GR" && graphics != "NG" && graphics != "7E")
        in.fail(kGraphics, "'" + graphics + "' is not a graphics mode (GR, NG or 7E)");
    // Only GR turns ANSI on; NG and 7E are accepted but mean a caller without it.
    file.ansi = graphics == "GR";
    if (in.has(kAlias)) file.callerHandle = in.text(kAlias);
    return in.result(file);
}

// DORINFOn.DEF: line 1 the board, 7 and 8 the caller's first and last name, 10 graphics,
// 12 minutes left.
DropFileResult parseDorinfo(std::string_view content, long node) {
    constexpr std::size_t kFirstName = 7, kLastName = 8, kGraphics = 10, kMinutes = 12;
    Reader in(DropFileFormat::dorinfoDef, content);
    DropFile file;
    file.format = DropFileFormat::dorinfoDef;
    file.node = node;
    file.callerName = in.text(kFirstName);
    const std::string last = in.text(kLastName);
    // The space goes in only between two names, so a caller with just one of them gets no stray
    // blank at either end.
    if (!last.empty()) file.callerName += (file.callerName.empty() ? "" : " ") + last;
    file.ansi = in.ansiLevel(kGraphics, "a graphics level");
    file.secondsLeft = in.minutes(kMinutes);
    in.needTime(kMinutes, file.secondsLeft);
    return in.result(file);
}

// DOOR32.SYS: line 1 the comm type, 2 its handle, 4 the BBS software, 6 the caller's name,
// 7 the handle, 9 minutes left, 10 the emulation, 11 the node.
DropFileResult parseDoor32(std::string_view content) {
    constexpr std::size_t kCommType = 1, kCommHandle = 2, kSoftware = 4, kName = 6, kHandle = 7,
                          kMinutes = 9, kEmulation = 10, kNode = 11;
    Reader in(DropFileFormat::door32Sys, content);
    DropFile file;
    file.format = DropFileFormat::door32Sys;
    const long long type = in.number(kCommType, "the comm type");
    if (!in.failed() && (type < 0 || type > 2))
        in.fail(kCommType, std::to_string(type) + " is not a comm type (0, 1 or 2)");
    // An out-of-range type may be cast here, but its fault is already noted, and result() then
    // drops the whole DropFile.
    file.commType = static_cast<CommType>(type);
    // The handle line is read for telnet alone, so odd text there does no harm to a local or
    // serial door, whose commHandle stays -1.
    if (file.commType == CommType::telnet) file.commHandle = in.number(kCommHandle, "the socket");
    file.bbsSoftware = in.text(kSoftware);
    file.callerName = in.text(kName);
    file.callerHandle = in.text(kHandle);
    file.secondsLeft = in.minutes(kMinutes);
    in.needTime(kMinutes, file.secondsLeft);
    file.ansi = in.ansiLevel(kEmulation, "an emulation");
    file.node = in.node(kNode);
    return in.result(file);
}

// Only `text` is put in upper case, so `prefix` must be given in upper case already.
bool startsWithUpper(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii::upperCase(text.substr(0, prefix.size())) == prefix;
}

// DOOR.SYS opens with its serial port, "COM1:" ("COM0:" for a local caller): a board whose
// name merely begins with those letters ("Computer Zone", DORINFO's first line) names none.
bool namesSerialPort(std::string_view line) {
    if (!startsWithUpper(line, "COM")) return false;
    const std::string_view number = line.substr(3);
    const std::size_t end = number.find_first_not_of("0123456789");
    // A bare "COM" needs the empty test, because the search then finds nothing and would look like
    // digits to the end. "COM1:" stops at index 1 on the colon and passes; "Computer Zone" stops
    // at 0 and does not.
    if (number.empty() || end == 0) return false;
    return end == std::string_view::npos || number[end] == ':';
}

}  // namespace

// The DORINFO name is fixed, whatever node the file itself was for.
std::string_view formatName(DropFileFormat format) {
    switch (format) {
        case DropFileFormat::doorSys: return "DOOR.SYS";
        case DropFileFormat::door32Sys: return "DOOR32.SYS";
        case DropFileFormat::dorinfoDef: return "DORINFO1.DEF";
    }
    return "";
}

std::optional<DropFileFormat> dropFileFormatOfName(std::string_view fileName) {
    const std::string name = ascii::upperCase(fileName);
    if (name == "DOOR.SYS") return DropFileFormat::doorSys;
    if (name == "DOOR32.SYS") return DropFileFormat::door32Sys;
    // Whatever stands between head and tail is accepted, so DORINFOX.DEF is a DORINFO file too;
    // dorinfoNodeOfName then gives it node 1.
    if (name.starts_with("DORINFO") && name.ends_with(".DEF")) return DropFileFormat::dorinfoDef;
    return std::nullopt;
}

// Never fails: whatever is neither a serial port nor a single digit is taken as DORINFO, an empty
// file included, and the parser then reports what is missing. "2" gives DOOR32.SYS, while "22" is
// read as a board's name.
DropFileFormat dropFileFormatOfContent(std::string_view content) {
    const std::vector<std::string_view> lines = splitLines(content);
    const std::string_view first = lines.empty() ? std::string_view() : ascii::trimBlanks(lines.front());
    if (namesSerialPort(first)) return DropFileFormat::doorSys;
    if (first.size() == 1 && first[0] >= '0' && first[0] <= '9') return DropFileFormat::door32Sys;
    return DropFileFormat::dorinfoDef;
}

long dorinfoNodeOfName(std::string_view fileName) {
    const std::string name = ascii::upperCase(fileName);
    constexpr std::string_view kHead = "DORINFO", kTail = ".DEF";
    if (!name.starts_with(kHead) || !name.ends_with(kTail)) return 1;
    // The subtraction cannot go below zero: the tail begins with a dot and the head has none, so
    // the two cannot overlap, and a name that passed both tests has at least 11 characters.
    const std::string_view digits =
        std::string_view(name).substr(kHead.size(), name.size() - kHead.size() - kTail.size());
    long node = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), node);
    // "DORINFO12.DEF" gives 12. No digits, other characters among them, a number too large for
    // long, or one below 1 all fall back to node 1.
    if (digits.empty() || error != std::errc{} || stop != digits.data() + digits.size() || node < 1)
        return 1;
    return node;
}

// `dorinfoNode` matters to DORINFO alone; the other two formats carry the node on a line of their
// own.
DropFileResult parseDropFile(DropFileFormat format, std::string_view content, long dorinfoNode) {
    switch (format) {
        case DropFileFormat::doorSys: return parseDoorSys(content);
        case DropFileFormat::door32Sys: return parseDoor32(content);
        case DropFileFormat::dorinfoDef: return parseDorinfo(content, dorinfoNode);
    }
    return {};
}

}  // namespace briq
