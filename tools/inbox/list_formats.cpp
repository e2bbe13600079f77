/*
 * Writes a stored request as a table row, a CSV record or a JSON line. CSV and JSON share one list
 * of fields, built on first use, in which each field has a name and a function that fetches its
 * text from the request. The CSV header is made from the same list, so names and values stay in
 * step. The table has its own layout of fixed columns, shared by its heading and its rows.
 * listHeader and appendListLine choose among the three.
 */
#include "inbox/list_formats.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "form/request_file.hpp"
#include "inbox/local_time.hpp"
#include "inbox/shown_text.hpp"

namespace briq::inbox {

namespace {

// The table's columns, with the blank between each: 19 + 1 + 10 + 1 + 20 + 1 + 9 + 1 + 10 +
// 1 + 5 = 78, so that a row never reaches the last column of an 80-column terminal.
constexpr std::size_t kArrivedWidth = 19;
constexpr std::size_t kArtistWidth = 10;
constexpr std::size_t kBoardWidth = 20;
constexpr std::size_t kSysopWidth = 9;
constexpr std::size_t kCallerWidth = 10;
// Only the rows of unreadable requests are cut to this width as a whole. It does not follow from
// the column widths by itself, so a change to one of them must be carried over here.
constexpr std::size_t kRowWidth = 78;

// The node and the caller's name (or handle) as one cell: "3 Mira".
std::string callerCell(const StoredRequest& request) {
    if (!request.caller) return {};
    const CallerFacts& caller = *request.caller;
    std::string cell = caller.node;
    // The handle stands in only when the name is empty. With neither, the cell is the node alone,
    // and without a node it is the name with no blank before it.
    const std::string& who = caller.callerName.empty() ? caller.callerHandle : caller.callerName;
    if (!who.empty()) cell += (cell.empty() ? "" : " ") + who;
    return safeUtf8(cell);
}

void appendTableRow(std::string& out, const StoredRequest& request) {
    // The string may already hold earlier rows, so the start of this one is remembered and only
    // the text after it is ever cut.
    const std::size_t start = out.size();
    out += localTimeText(request.stored.arrived.tv_sec);
    out += ' ';
    if (!request.answers) {
        out += "unreadable: " + safeUtf8(request.stored.name);
        // A long name is cut rather than let the row wrap.
        const std::string row = out.substr(start);
        out.resize(start);
        appendFitted(out, row, kRowWidth);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
        return;
    }
    const RequestAnswers& answers = *request.answers;
    appendFitted(out, glyphsOf(answers.artist), kArtistWidth);
    out += ' ';
    std::string board = answers.bbsName;
    // The blank is added only between two parts: "Nova" and "555" give "Nova 555", while either
    // one alone stands without a blank.
    if (!answers.bbsNumber.empty()) board += (board.empty() ? "" : " ") + answers.bbsNumber;
    appendFitted(out, glyphsOf(board), kBoardWidth);
    out += ' ';
    appendFitted(out, glyphsOf(answers.sysops), kSysopWidth);
    out += ' ';
    appendFitted(out, callerCell(request), kCallerWidth);
    out += ' ';
    // The last column is not padded, so the row ends right after the word.
    out += request.state.word();
    out += '\n';
}

// One field of the CSV and JSON records: its name, and its text (UTF-8) when it has one.
using FieldValue = std::optional<std::string>;
// The getter is a plain function pointer, so the lambdas in the list below cannot capture
// anything. The index is stored here instead and handed back to the getter on each call.
struct Field {
    std::string name;
    FieldValue (*value)(const StoredRequest&, std::size_t);
    std::size_t index = 0;  // which answer line, for the answers' fields
};

FieldValue callerField(const StoredRequest& request, std::string CallerFacts::*field) {
    // A request without caller facts and a fact that is empty both count as having no value.
    if (!request.caller || (*request.caller.*field).empty()) return std::nullopt;
    return safeUtf8(*request.caller.*field);
}

FieldValue localTimeField(const std::optional<std::time_t>& when) {
    if (!when) return std::nullopt;
    return localIsoTime({*when, 0});
}

// The label of an answer line, without its dots ("Bbs Number"); the comments are numbered.
std::string answerLabel(const RequestLineShape& line, int& comment) {
    // The counter belongs to the caller and grows only for shapes without text, so these become
    // "Comment 1", "Comment 2" and so on, whatever lies between them.
    if (line.text.empty()) return "Comment " + std::to_string(++comment);
    // A text without a dot is kept whole, since substr then runs to the end.
    return std::string(line.text.substr(0, line.text.find('.')));
}

// "readable" is the one field that JSON gives as true or false.
constexpr std::size_t kReadableField = 2;

const std::vector<Field>& fields() {
    // The order here is the order of the CSV columns and of the JSON members. kReadableField is a
    // position in this list counted from 0, so a field added before "readable" must raise it.
    static const std::vector<Field> kFields = [] {
        std::vector<Field> list = {
            {"file", [](const StoredRequest& r, std::size_t) -> FieldValue { return safeUtf8(r.stored.name); }},
            {"arrived", [](const StoredRequest& r, std::size_t) -> FieldValue { return localIsoTime(r.stored.arrived); }},
            {"readable", [](const StoredRequest& r, std::size_t) -> FieldValue { return r.answers ? "yes" : "no"; }},
            {"fault", [](const StoredRequest& r, std::size_t) -> FieldValue {
                 if (r.answers) return std::nullopt;
                 return r.fault;
             }},
            {"state", [](const StoredRequest& r, std::size_t) -> FieldValue { return std::string(r.state.word()); }},
            {"takenBy", [](const StoredRequest& r, std::size_t) -> FieldValue {
                 // Tested apart from the name, so that a request nobody has taken gives no value
                 // rather than an empty one.
                 if (!r.state.taken) return std::nullopt;
                 return safeUtf8(r.state.takenBy);
             }},
            {"takenAt", [](const StoredRequest& r, std::size_t) { return localTimeField(r.state.takenAt); }},
            {"doneAt", [](const StoredRequest& r, std::size_t) { return localTimeField(r.state.doneAt); }},
            {"node", [](const StoredRequest& r, std::size_t) { return callerField(r, &CallerFacts::node); }},
            {"callerName", [](const StoredRequest& r, std::size_t) { return callerField(r, &CallerFacts::callerName); }},
            {"callerHandle", [](const StoredRequest& r, std::size_t) { return callerField(r, &CallerFacts::callerHandle); }},
            {"bbsSoftware", [](const StoredRequest& r, std::size_t) { return callerField(r, &CallerFacts::bbsSoftware); }},
            {"dropFile", [](const StoredRequest& r, std::size_t) { return callerField(r, &CallerFacts::format); }},
            {"secondsLeft", [](const StoredRequest& r, std::size_t) { return callerField(r, &CallerFacts::secondsLeft); }},
        };
        int comment = 0;
        const auto lines = requestLineShapes();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Shapes that hold no answer are skipped, but i still counts them: if shape 0 has none
            // and shape 1 has one, the first answer field carries index 1. The getter looks the
            // shape up again by that index, so requestLineShapes must give the same order on every
            // call.
            if (lines[i].answer == nullptr) continue;
            list.push_back({answerLabel(lines[i], comment),
                            [](const StoredRequest& r, std::size_t line) -> FieldValue {
                                if (!r.answers) return std::nullopt;
                                return glyphsOf(*r.answers.*requestLineShapes()[line].answer);
                            },
                            i});
        }
        return list;
    }();
    return kFields;
}

void appendCsvField(std::string& out, std::string_view text) {
    // Quotes are added only where a comma, a quote or a line break would be misread. A quote
    // inside is doubled: say "hi" becomes "say ""hi""".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvRecord(std::string& out, const StoredRequest& request) {
    bool first = true;
    for (const Field& field : fields()) {
        // A flag is needed because the string may already hold earlier records, so its being empty
        // cannot mark the first field.
        if (!first) out += ',';
        first = false;
        // A field without a value still has its comma, which keeps the columns aligned. It looks
        // the same as an empty text here, whereas JSON tells them apart as null and "".
        if (const FieldValue value = field.value(request, field.index)) appendCsvField(out, *value);
    }
    out += "\r\n";
}

// The object's members are put in order as they come: the library's own insertion would look
// each key up among those before it.
void appendJsonLine(std::string& out, const StoredRequest& request) {
    using Json = nlohmann::ordered_json;
    // The key is const because that is the element type of the library's ordered object, which can
    // then be built from the whole range at once. Nothing looks for duplicates on that path, so
    // the field names must differ from one another.
    std::vector<std::pair<const std::string, Json>> members;
    members.reserve(fields().size());
    for (const Field& field : fields()) {
        FieldValue value = field.value(request, field.index);
        // The field is recognised by its address, which works because fields() returns the same
        // list each time.
        if (&field == &fields()[kReadableField]) members.emplace_back(field.name, request.answers.has_value());
        else if (value) members.emplace_back(field.name, std::move(*value));
        else members.emplace_back(field.name, nullptr);
    }
    const Json object(Json::object_t(std::make_move_iterator(members.begin()), std::make_move_iterator(members.end())));
    // An indent of -1 keeps the object on one line, and line breaks within texts are escaped. With
    // the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default would throw
    // and end the list.
    out += object.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '\n';
}

}  // namespace

std::string listHeader(ListFormat format) {
    switch (format) {
        case ListFormat::table: {
            std::string header;
            appendFitted(header, "ARRIVED", kArrivedWidth);
            header += ' ';
            appendFitted(header, "ARTIST", kArtistWidth);
            header += ' ';
            appendFitted(header, "BOARD", kBoardWidth);
            header += ' ';
            appendFitted(header, "SYSOP", kSysopWidth);
            header += ' ';
            appendFitted(header, "CALLER", kCallerWidth);
            return header + " STATE\n";
        }
        case ListFormat::csv: {
            std::string header;
            for (const Field& field : fields()) {
                // The header starts out empty and the first name is not, so an empty string does
                // mark the first field here.
                if (!header.empty()) header += ',';
                appendCsvField(header, field.name);
            }
            return header + "\r\n";
        }
        case ListFormat::json: return {};
    }
    // Each named format returns above, so only a value outside the enum gets here.
    return {};
}

// Each form adds its line at the end and leaves what is already in the string alone, so one buffer
// can gather many requests.
void appendListLine(std::string& out, ListFormat format, const StoredRequest& request) {
    switch (format) {
        case ListFormat::table: appendTableRow(out, request); break;
        case ListFormat::csv: appendCsvRecord(out, request); break;
        case ListFormat::json: appendJsonLine(out, request); break;
    }
}

}  // namespace briq::inbox
