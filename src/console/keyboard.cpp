#include "console/keyboard.hpp"

#include <new>

#include "console/edit_line.hpp"
#include "console/key_actions.hpp"
#include "console/ports.hpp"
#include "console/text_screen.hpp"
#include "console/field_rules.hpp"
#include "run/failure.hpp"
#include "run/run_end.hpp"

namespace briq {

namespace {
constexpr std::chrono::milliseconds kNoWait{0};
constexpr std::chrono::milliseconds kPauseSettle{250};
}  // namespace

Keyboard::Keyboard(TextScreen& screen, KeySource& keys, Display& display, StringSpace& strings)
    : screen_(screen), keys_(keys), display_(display), strings_(strings) {}

std::string Keyboard::readAnswer() {
    for (;;) {
        EditLine line(screen_);
        editUntilEnter(line);
        if (const std::optional<std::string_view> field = fieldOf(line.text())) {
            try {
                return strings_.keep(*field);
            } catch (const std::bad_alloc&) {
                screen_.lineEnd();
                screen_.printText("Out of string space");
            }
        }
        screen_.lineEnd();
        screen_.printText("Redo from start");
        screen_.lineEnd();
    }
}

// The page is brought up to date only when the editor would really wait, so a key acted on
// between two waiting keys costs no bytes on the terminal. Once the answer's cursor is on
// show, what follows is typing, which needs no hiding of it.
void Keyboard::waitWithCursor(const EditLine& line, bool keyWaiting) {
    screen_.setCursorShape(line.insertMode() ? CursorShape::halfBlock : CursorShape::underline);
    if (keyWaiting) return;
    display_.present(screen_);
    screen_.setAnswerTyped(true);
}

// A bell rings on the page and a resize paints it whole, each shown at once, between keys.
void Keyboard::actOn(const KeyInput& input) {
    if (input.kind == KeyInput::Kind::bell) screen_.putControl(7);
    if (input.kind == KeyInput::Kind::resize) display_.repaintWhole();
    display_.present(screen_);
}

std::optional<KeyEvent> Keyboard::nextKey() {
    for (;;) {
        const std::optional<KeyInput> input = keys_.nextInput();
        if (!input) return std::nullopt;
        if (input->kind == KeyInput::Kind::key) return input->key;
        actOn(*input);
    }
}

namespace {

// An answer counts as typed from the first time its cursor is shown until it ends, however
// it ends (a break unwinds through here).
class AnswerTyping {
public:
    explicit AnswerTyping(TextScreen& screen) : screen_(screen) { screen_.setAnswerTyped(false); }
    ~AnswerTyping() { screen_.setAnswerTyped(false); }
    AnswerTyping(const AnswerTyping&) = delete;
    AnswerTyping& operator=(const AnswerTyping&) = delete;

private:
    TextScreen& screen_;
};

}  // namespace

void Keyboard::editUntilEnter(EditLine& line) {
    const AnswerTyping typing(screen_);
    for (;;) {
        // One look per input: whether another is waiting decides both whether the group is
        // complete and whether the page must be shown before the wait.
        // Redirected input is grouped by the bytes alone, never by how fast a pipe brings
        // them, so the same input always gives the same answer.
        const bool keyWaiting = keys_.keyWaiting(kNoWait);
        if (!keyWaiting && !keys_.redirected()) line.addPendingGroup();
        waitWithCursor(line, keyWaiting);
        const std::optional<KeyInput> input = keys_.nextInput();
        if (input && input->kind != KeyInput::Kind::key) {
            actOn(*input);  // the group typed so far stays open: more keys may join it
            continue;
        }
        screen_.setCursorShape(CursorShape::hidden);
        if (!input) raiseFailure(failure::inputPastEndOfFile);
        const KeyEvent key = input->key;

        const KeyAction action = actionFor(key);
        if (action.action == EditAction::insert) {
            line.queueCharacter(key.code);
            continue;
        }
        line.addPendingGroup();
        switch (action.action) {
            case EditAction::endOfEntry:
                return;
            case EditAction::breakEntry:
                line.moveToEnd();
                breakRun();
            default:
                line.apply(action);
        }
    }
}

std::string Keyboard::pollKey() {
    display_.present(screen_);
    if (keys_.redirected()) {
        for (;;) {
            const std::optional<KeyEvent> key = nextKey();
            if (!key) throw RunInterrupted{RunInterrupted::Cause::inputEnded};
            if (key->kind == KeyEvent::Kind::breakKey) continue;  // passed over here too
            return std::string(1, static_cast<char>(key->code));
        }
    }
    for (;;) {
        // The test whether a key is waiting blocks until one comes, so that a loop of pollKey
        // neither spins a core nor wakes the process. It returns at once when a key does, so
        // nobody waits for it; a bell or a resize ends the wait too, and is acted on.
        if (!keys_.keyWaiting(KeySource::kUntilKey)) return {};
        const std::optional<KeyEvent> key = nextKey();
        if (!key) return {};
        switch (key->kind) {
            case KeyEvent::Kind::character:
                return std::string(1, static_cast<char>(key->code));
            case KeyEvent::Kind::extended:
                if (!isRecognisedExtendedKey(key->code)) return {};
                return std::string{'\0', static_cast<char>(key->code)};
            case KeyEvent::Kind::breakKey:
                continue;  // a break never ends the run here
        }
    }
}

void Keyboard::waitForKeyPress() {
    display_.present(screen_);
    keys_.waitQuietly(kPauseSettle);
    keys_.discardTypeAhead();
    (void)nextKey();
}

void Keyboard::discardTypeAhead() { keys_.discardTypeAhead(); }

}  // namespace briq
