/*
 * Prints one request in full: a block of labelled facts, a blank line, then its content as glyphs.
 * The request is found by name first and read afterwards, and either step can fail. Text from the
 * stored files goes through safeUtf8 or appendGlyphs on its way out, so that control characters in
 * it do not reach the terminal as such.
 */
#include "inbox/show_command.hpp"

#include "inbox/inbox_output.hpp"
#include "inbox/local_time.hpp"
#include "inbox/request_lookup.hpp"
#include "inbox/shown_text.hpp"
#include "inbox/stored_request.hpp"

namespace briq::inbox {

namespace {

// A fact without a value gets no line at all, so callers pass what they have without testing it.
void appendFact(std::string& out, std::string_view label, const std::string& value) {
    if (value.empty()) return;
    out += label;
    // Values start in column 15: "State:" gets eight blanks and "Seconds left:" one. A label of 14
    // characters or more still gets one.
    out.append(label.size() < 14 ? 14 - label.size() : 1, ' ');
    out += value + "\n";
}

std::string stateText(const RequestState& state) {
    std::string text(state.word());
    if (state.taken && !state.takenBy.empty()) text += ", taken by " + safeUtf8(state.takenBy);
    // The time joins the name when there is one, as in "taken, taken by Mira on ...", and
    // otherwise brings its own words: "taken, taken on ...".
    if (state.takenAt) text += (state.taken && !state.takenBy.empty() ? " on " : ", taken on ") + localTimeText(*state.takenAt);
    if (state.doneAt) text += ", done on " + localTimeText(*state.doneAt);
    return text;
}

// The file's lines, each CR LF a line end; every other byte, CR and LF alone included, shown
// as its glyph.
void appendContent(std::string& out, std::string_view content) {
    while (!content.empty()) {
        const std::size_t end = content.find("\r\n");
        // Without a further CR LF, `end` is npos and the rest is taken whole. The last line gets
        // its line end either way, and a final CR LF adds no blank line: "a", CR LF, "b" gives two
        // lines, with or without another CR LF.
        appendGlyphs(out, content.substr(0, end));
        out += '\n';
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 2);
    }
}

}  // namespace

int runShow(const InboxContext& context) {
    std::string fault;
    const std::optional<StoredName> stored = findRequest(context.folder, context.line.words[1], fault);
    const std::optional<StoredRequest> request =
        stored ? readStoredRequest(context.folder, *stored) : std::nullopt;
    if (!request) {
        // An empty fault means that the name was found but reading gave nothing, as when the file
        // vanished in between.
        complain(fault.empty() ? context.line.words[1] + " is gone" : fault);
        return 1;
    }
    StandardOutput out;
    std::string& text = out.text();
    appendFact(text, "Request:", safeUtf8(request->stored.name));
    appendFact(text, "Arrived:", localTimeText(request->stored.arrived.tv_sec));
    appendFact(text, "State:", stateText(request->state));
    if (request->caller) {
        const CallerFacts& caller = *request->caller;
        appendFact(text, "Node:", safeUtf8(caller.node));
        appendFact(text, "Caller:", safeUtf8(caller.callerName));
        appendFact(text, "Handle:", safeUtf8(caller.callerHandle));
        appendFact(text, "BBS software:", safeUtf8(caller.bbsSoftware));
        appendFact(text, "Seconds left:", safeUtf8(caller.secondsLeft));
        appendFact(text, "Drop file:", safeUtf8(caller.format));
    }
    // A request whose answers could not be made out is still shown, with the reason here and its
    // bytes below, and the status stays 0.
    if (!request->answers) appendFact(text, "Unreadable:", safeUtf8(request->fault));
    text += '\n';
    appendContent(text, request->content);
    return 0;
}

}  // namespace briq::inbox
