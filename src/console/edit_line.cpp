/*
 * Keeps the typed text and the page in step by writing glyphs and cursor-left controls. Typed
 * characters wait in pendingGroup_ until they are added; an edit then saves the old text in
 * previous_, changes text_ and calls showChange to redraw. cursorIndex_ is where the next edit
 * goes and screenIndex_ is where the page's cursor stands; moveCursor brings the two together
 * again. apply does not add the pending group, so a caller that wants those characters in the text
 * before the action must call addPendingGroup first.
 */
#include "console/edit_line.hpp"

#include <algorithm>
#include <utility>

#include "console/text_screen.hpp"

namespace briq {

namespace {

constexpr std::uint8_t kBlank = 32;
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kCursorLeft = 29;

bool isWordCharacter(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// If one text begins with the whole of the other, the result is the shorter length: "abc" and
// "abcd" give 3. Equal texts give their full length, which showChange takes as nothing to redraw.
std::size_t firstDifference(std::string_view a, std::string_view b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(ia - a.begin());
}

}  // namespace

EditLine::EditLine(TextScreen& screen) : screen_(screen) {
    text_.reserve(kMaxLength);
    previous_.reserve(kMaxLength);
    restOffColumn81();
}

void EditLine::queueCharacter(std::uint8_t character) {
    if (pendingGroup_.size() == kGroupSize) addPendingGroup();
    pendingGroup_.push_back(static_cast<char>(character));
}

void EditLine::addPendingGroup() {
    if (pendingGroup_.empty()) return;
    std::string group;
    // The swap empties the pending group before the text changes, so a refused group is dropped
    // and not tried again.
    group.swap(pendingGroup_);
    addCharacters(group);
}

void EditLine::addCharacters(std::string_view characters) {
    const std::size_t at = static_cast<std::size_t>(cursorIndex_);
    // Overwriting lengthens the text only past its end: with 10 characters, the cursor at 8 and 5
    // to add, the length becomes 13, while inserting gives 15.
    const std::size_t length = insertMode_ ? text_.size() + characters.size()
                                           : std::max(text_.size(), at + characters.size());
    if (length > kMaxLength) {
        // A group that does not fit is refused whole, with one bell.
        screen_.putControl(kBell);
        return;
    }
    previous_ = text_;
    if (insertMode_) {
        text_.insert(at, characters);
    } else {
        text_.replace(at, std::min(characters.size(), text_.size() - at), characters);
    }
    showChange(cursorIndex_ + static_cast<int>(characters.size()));
}

void EditLine::apply(const KeyAction& action) {
    // The mode changes before the action runs, so blanks added by right or tab already follow the
    // new mode.
    if (action.mode == ModeRule::off) insertMode_ = false;
    if (action.mode == ModeRule::toggled) insertMode_ = !insertMode_;

    const int length = static_cast<int>(text_.size());
    switch (action.action) {
        case EditAction::home:
            moveCursor(0);
            break;
        case EditAction::end:
            moveCursor(length);
            break;
        case EditAction::left:
            if (cursorIndex_ > 0) moveCursor(cursorIndex_ - 1);
            break;
        case EditAction::right:
            if (cursorIndex_ < length)
                moveCursor(cursorIndex_ + 1);
            else
                addCharacters(" ");
            break;
        // Passes the characters between words first, then the word: in "ab, cd" the cursor goes
        // from 6 to 4, and next to 0.
        case EditAction::wordLeft: {
            int at = cursorIndex_;
            while (at > 0 && !isWordCharacter(text_[at - 1])) --at;
            while (at > 0 && isWordCharacter(text_[at - 1])) --at;
            moveCursor(at);
            break;
        }
        // The order is the reverse of wordLeft, so the cursor lands on the start of the next word:
        // in "ab, cd" from 0 to 4. With no further word it stops at the end of the text.
        case EditAction::wordRight: {
            int at = cursorIndex_;
            while (at < length && isWordCharacter(text_[at])) ++at;
            while (at < length && !isWordCharacter(text_[at])) ++at;
            moveCursor(at);
            break;
        }
        // At the start of the text there is nothing to the left, so the first character goes
        // instead.
        case EditAction::deleteLeft:
            if (cursorIndex_ > 0)
                replaceText(text_.substr(0, cursorIndex_ - 1) + text_.substr(cursorIndex_),
                            cursorIndex_ - 1);
            else if (length > 0)
                replaceText(text_.substr(1), 0);
            break;
        case EditAction::deleteHere:
            if (cursorIndex_ < length)
                replaceText(text_.substr(0, cursorIndex_) + text_.substr(cursorIndex_ + 1),
                            cursorIndex_);
            break;
        case EditAction::eraseToEnd:
            replaceText(text_.substr(0, cursorIndex_), cursorIndex_);
            break;
        case EditAction::eraseLine:
            replaceText(std::string(), 0);
            break;
        // Stops are counted from the start of the text, not from the screen column: index 5 adds 3
        // blanks and index 8 adds 8. In overwrite mode they replace the characters they pass.
        case EditAction::tab:
            addCharacters(std::string(8 - cursorIndex_ % 8, ' '));
            break;
        case EditAction::keyLineToggle:
            screen_.toggleKeyLine();
            break;
        case EditAction::bell:
            screen_.putControl(kBell);
            break;
        case EditAction::insert:
        case EditAction::insertToggle:
        case EditAction::endOfEntry:
        case EditAction::nothing:
        case EditAction::breakEntry:
        case EditAction::drop:
            break;
    }
}

void EditLine::moveToEnd() { moveCursor(static_cast<int>(text_.size())); }

void EditLine::replaceText(const std::string& text, int cursorIndex) {
    // The old text must be saved before the change, since showChange finds what to redraw by
    // comparing the two.
    previous_ = text_;
    text_ = text;
    showChange(cursorIndex);
}

void EditLine::showChange(int cursorIndex) {
    const std::size_t changed = firstDifference(previous_, text_);
    if (changed < std::max(previous_.size(), text_.size())) {
        // Both texts are the same before this position, so characters passed over on the way can
        // be written from the new one.
        moveScreenTo(static_cast<int>(changed));
        for (std::size_t i = changed; i < text_.size(); ++i)
            writeGlyph(static_cast<std::uint8_t>(text_[i]));
        // Cells the text covered before and no longer reaches become blank.
        for (std::size_t i = text_.size(); i < previous_.size(); ++i) writeGlyph(kBlank);
    }
    moveCursor(cursorIndex);
}

void EditLine::moveCursor(int cursorIndex) {
    cursorIndex_ = cursorIndex;
    moveScreenTo(cursorIndex);
    restOffColumn81();
}

// Moving back steps the cursor; moving forward rewrites the characters passed over.
void EditLine::moveScreenTo(int index) {
    while (screenIndex_ > index) stepBack();
    while (screenIndex_ < index) writeGlyph(static_cast<std::uint8_t>(text_[screenIndex_]));
}

// The cursor never rests in column 81: the cell it stands for, at column 1 of the next row,
// is written (the character under the cursor, or a blank at the end) and the cursor steps
// back onto it.
void EditLine::restOffColumn81() {
    if (screen_.cursorColumn() <= TextScreen::kColumns) return;
    // At the end of the text there is no character to read at screenIndex_, so a blank stands in
    // for it.
    const bool atEnd = screenIndex_ >= static_cast<int>(text_.size());
    writeGlyph(atEnd ? kBlank : static_cast<std::uint8_t>(text_[screenIndex_]));
    stepBack();
}

// The index must move with the page's cursor, as later moves are counted from it. It runs past the
// end of the text while old cells are blanked, until moveCursor steps it back.
void EditLine::writeGlyph(std::uint8_t byte) {
    screen_.putGlyph(byte);
    ++screenIndex_;
}

void EditLine::stepBack() {
    screen_.putControl(kCursorLeft);
    --screenIndex_;
}

}  // namespace briq
