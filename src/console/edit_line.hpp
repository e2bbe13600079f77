#pragma once
// One answer while it is typed: the text, where the next character goes, overwrite or
// insert, and the characters collected but not yet added. Every change is shown on the page
// at once, rewriting only from the first changed position.

#include <string>
#include <string_view>

#include "console/key_actions.hpp"

namespace briq {

class TextScreen;

class EditLine {
public:
    static constexpr std::size_t kMaxLength = 255;
    static constexpr std::size_t kGroupSize = 16;

    // Starts an empty line at the cursor, after the column-81 step.
    explicit EditLine(TextScreen& screen);

    const std::string& text() const { return text_; }
    int cursorIndex() const { return cursorIndex_; }
    bool insertMode() const { return insertMode_; }

    // A typed character joins the pending group; a full group is added first.
    void queueCharacter(std::uint8_t character);
    void addPendingGroup();

    // Applies one editing action (not insert, break or end of entry) with its mode rule.
    void apply(const KeyAction& action);

    // Where a break leaves the cursor: at the end of the text.
    void moveToEnd();

private:
    void addCharacters(std::string_view characters);
    void replaceText(const std::string& text, int cursorIndex);
    // The page brought in line with the text after a change, from the first position where
    // it differs from the text before; then the cursor to `cursorIndex`.
    void showChange(int cursorIndex);
    void moveCursor(int cursorIndex);
    void moveScreenTo(int index);
    void restOffColumn81();
    void writeGlyph(std::uint8_t byte);
    void stepBack();

    TextScreen& screen_;
    // Both hold the longest answer from the start, so typing changes them in place and
    // never waits for memory.
    std::string text_;
    std::string previous_;  // the text before the last change
    int cursorIndex_ = 0;
    bool insertMode_ = false;
    std::string pendingGroup_;
    int screenIndex_ = 0;  // the text position whose cell the page's cursor is on
};

}  // namespace briq
