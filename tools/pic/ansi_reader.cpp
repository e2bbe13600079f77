/*
 * Walks the art byte by byte, sending escape sequences through a table of actions and other bytes
 * to the canvas as cursor controls or as glyphs in the current pen's colours. The actions move the
 * canvas cursor, erase cells or change the pen, which then colours what is written or erased until
 * it changes again. Sequences without an action lead to a warning at most. Cuts and bright
 * backgrounds are known only at the end, so their warnings come last.
 */
#include "pic/ansi_reader.hpp"

#include <set>

#include "pic/art_canvas.hpp"
#include "pic/art_warnings.hpp"
#include "pic/escape_sequence.hpp"
#include "pic/pen.hpp"

namespace briq::pic {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kEndOfText = 0x1A;

class AnsiReader {
public:
    AnsiReader(std::span<const std::uint8_t> art, const AnsiOptions& options)
        : art_(art), options_(options), canvas_(options.width) {}

    ImportedArt read();

    // For the actions of the sequence table below.
    ArtCanvas& canvas() { return canvas_; }
    std::uint8_t attribute();
    void selectGraphicRendition(const EscapeSequence& sequence);
    void ignore(const EscapeSequence& sequence);

private:
    void perform(const EscapeSequence& sequence);
    void write(std::uint8_t character);
    bool control(std::uint8_t byte);
    void reportCuts();

    std::span<const std::uint8_t> art_;
    AnsiOptions options_;
    ArtCanvas canvas_;
    Pen pen_;
    std::vector<std::string> warnings_;
    std::set<char> ignoredFinals_;  // each kind of sequence is reported once
    std::set<int> ignoredRenditions_;
    int brightBackgrounds_ = 0;  // characters written with one, in iCE colours
};

void cursorUp(AnsiReader& r, const EscapeSequence& s) {
    // The second argument stands in for a parameter left out, so ESC[A moves up one row and ESC[3A
    // three.
    r.canvas().moveBy(-s.parameterOr(0, 1), 0);
}
void cursorDown(AnsiReader& r, const EscapeSequence& s) {
    r.canvas().moveBy(s.parameterOr(0, 1), 0);
}
void cursorRight(AnsiReader& r, const EscapeSequence& s) {
    r.canvas().moveBy(0, s.parameterOr(0, 1));
}
void cursorLeft(AnsiReader& r, const EscapeSequence& s) {
    r.canvas().moveBy(0, -s.parameterOr(0, 1));
}

void cursorPosition(AnsiReader& r, const EscapeSequence& s) {
    // Rows and columns count from 1, so ESC[H goes to the top left cell.
    r.canvas().moveTo(s.parameterOr(0, 1), s.parameterOr(1, 1));
}

void saveCursor(AnsiReader& r, const EscapeSequence&) { r.canvas().saveCursor(); }
void restoreCursor(AnsiReader& r, const EscapeSequence&) { r.canvas().restoreCursor(); }
void graphicRendition(AnsiReader& r, const EscapeSequence& s) { r.selectGraphicRendition(s); }

void eraseDisplay(AnsiReader& r, const EscapeSequence& s) {
    if (s.parameterOr(0, 0) != 2) return r.ignore(s);  // art clears the whole screen or nothing
    r.canvas().eraseDisplay(r.attribute());
}

void eraseLine(AnsiReader& r, const EscapeSequence& s) {
    using Part = ArtCanvas::LinePart;
    constexpr Part kParts[] = {Part::toEnd, Part::toStart, Part::whole};
    const int mode = s.parameterOr(0, 0);
    // Keeps the index within the three parts: ESC[K erases to the end of the line, ESC[1K to its
    // start, ESC[2K all of it.
    if (mode > 2) return r.ignore(s);
    r.canvas().eraseLine(kParts[mode], r.attribute());
}

struct SequenceRule {
    char final;
    void (*action)(AnsiReader&, const EscapeSequence&);
};

constexpr SequenceRule kSequenceRules[] = {
    {'A', cursorUp},         {'B', cursorDown},     {'C', cursorRight}, {'D', cursorLeft},
    {'H', cursorPosition},   {'f', cursorPosition}, {'s', saveCursor},  {'u', restoreCursor},
    {'m', graphicRendition}, {'J', eraseDisplay},   {'K', eraseLine},
};

ImportedArt AnsiReader::read() {
    for (std::size_t at = 0; at < art_.size() && art_[at] != kEndOfText;) {
        if (art_[at] == kEscape) {
            EscapeSequence sequence = parseEscape(art_, at);
            perform(sequence);
            at += sequence.length;
            continue;
        }
        if (!control(art_[at])) write(art_[at]);
        ++at;
    }
    // Has to come before the warnings are moved out below, a move that also makes a reader good
    // for one read only.
    reportCuts();
    return {canvas_.page(), std::move(warnings_)};
}

void AnsiReader::perform(const EscapeSequence& sequence) {
    // A sequence whose parameters are not plain is ignored even when its final letter is in the
    // table.
    if (sequence.plainParameters) {
        for (const SequenceRule& rule : kSequenceRules) {
            if (rule.final == sequence.final) return rule.action(*this, sequence);
        }
    }
    ignore(sequence);
}

// The control bytes that move the cursor; every other byte below 32 is a glyph in CP437 art.
bool AnsiReader::control(std::uint8_t byte) {
    switch (byte) {
        case '\r':
            canvas_.carriageReturn();
            return true;
        case '\n':
            canvas_.lineFeed();
            return true;
        case '\t':
            canvas_.tab();
            return true;
        case '\a':
            return true;  // a bell shows nothing
        default:
            return false;
    }
}

void AnsiReader::write(std::uint8_t character) {
    bool brightBackground = false;
    canvas_.put(character, attributeOf(pen_, options_.iceColours, brightBackground));
    if (brightBackground) ++brightBackgrounds_;
}

// The colours for erased cells. The bright background flag is dropped here, so cells that are only
// erased add nothing to the count that write() keeps.
std::uint8_t AnsiReader::attribute() {
    bool brightBackground = false;
    return attributeOf(pen_, options_.iceColours, brightBackground);
}

void AnsiReader::selectGraphicRendition(const EscapeSequence& sequence) {
    // ESC[m has no parameters and resets the pen, as ESC[0m does.
    if (sequence.parameters.empty()) pen_ = Pen{};
    for (int parameter : sequence.parameters) {
        // Parameters apply in order, and a refused one does not stop those after it: in
        // ESC[1;99;31m bold and red take effect even if 99 is refused, and 99 is then reported
        // once.
        if (applySgr(pen_, parameter) || !ignoredRenditions_.insert(parameter).second) continue;
        warnings_.push_back("byte " + std::to_string(sequence.start) + ": ignored SGR parameter " +
                            std::to_string(parameter) + " in " + describe(art_, sequence));
    }
}

void AnsiReader::ignore(const EscapeSequence& sequence) {
    // Keyed by the final letter alone: after ESC[?7h is reported, a later ESC[?25h passes without
    // a warning.
    if (!ignoredFinals_.insert(sequence.final).second) return;
    warnings_.push_back("byte " + std::to_string(sequence.start) + ": ignored " +
                        describe(art_, sequence) + " (and any later ESC[..." + sequence.final +
                        ")");
}

void AnsiReader::reportCuts() {
    warnAboutCuts(canvas_, warnings_);
    warnAboutBrightBackgrounds(brightBackgrounds_, warnings_);
}

}  // namespace

ImportedArt readAnsi(std::span<const std::uint8_t> art, const AnsiOptions& options) {
    return AnsiReader(art, options).read();
}

}  // namespace briq::pic
