#include "pic/preview_host.hpp"

#include <deque>
#include <functional>

#include "console/keyboard.hpp"
#include "console/ports.hpp"
#include "form/memory_file_system.hpp"
#include "form/picture_loader.hpp"
#include "form/run_form.hpp"
#include "host/terminal/headless_display.hpp"
#include "run/run_end.hpp"

namespace briq::pic {

namespace {

class NoOutput : public ConsoleStream {
public:
    void write(std::string_view) override {}
};

// The keys of the script, typed one by one as a person types: the next key is never there
// yet when the form merely looks, so it shows each key's effect before it waits for the next,
// and arrives as soon as the form waits. `beforeKey` sees the page before each key acts; when
// the script runs out the run ends, as if the terminal went away, so a preview cannot hang.
class TypedKeys : public KeySource {
public:
    TypedKeys(std::vector<KeyEvent> keys, std::function<void(std::size_t)> beforeKey)
        : keys_(keys.begin(), keys.end()), beforeKey_(std::move(beforeKey)) {}

    bool keyWaiting(std::chrono::milliseconds patience) override {
        return !keys_.empty() && patience.count() > 0;
    }
    std::optional<KeyInput> nextInput() override {
        beforeKey_(taken_);
        if (keys_.empty()) throw RunInterrupted{RunInterrupted::Cause::terminalGone};
        KeyEvent key = keys_.front();
        keys_.pop_front();
        ++taken_;
        return KeyInput::of(key);
    }
    void discardTypeAhead() override { keys_.clear(); }
    void waitQuietly(std::chrono::milliseconds) override {}
    bool redirected() const override { return false; }

private:
    std::deque<KeyEvent> keys_;
    std::function<void(std::size_t)> beforeKey_;
    std::size_t taken_ = 0;
};

constexpr std::uint8_t kEnter = 13;

}  // namespace

PreviewScreens runFormHeadless(std::span<const std::uint8_t> picture,
                               const std::vector<std::string>& answers) {
    std::vector<KeyEvent> keys;
    for (const std::string& answer : answers) {
        for (char c : answer) keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
        keys.push_back(KeyEvent::character(kEnter));
    }
    const std::size_t lastEnter = keys.size() - 1;

    NoOutput output;
    TextScreen screen({.outputRedirected = false, .inputRedirected = false, .output = &output});
    HeadlessDisplay display;
    PreviewScreens screens;
    TypedKeys typed(keys, [&](std::size_t taken) {
        if (taken == 0) screens.firstQuestion = screen;
        if (taken == lastEnter) {
            screens.lastAnswer = screen;
            // Accepting the last answer would clear the page; the preview has what it needs.
            throw RunInterrupted{RunInterrupted::Cause::terminalGone};
        }
    });
    Keyboard keyboard(screen, typed, display);
    // The current directory holds the picture and nothing else, and cannot be written: the
    // preview stops before the form would write its request, so none is ever left behind.
    MemoryFileSystem files(MemoryFileSystem::Access::readOnly, "/preview");
    files.files[std::string(kPictureFileName)] = std::string(picture.begin(), picture.end());
    RunHost host{screen, keyboard, display, files, output, true, true, {}};
    runForm(host);
    screens.end = screen;
    return screens;
}

}  // namespace briq::pic
