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

// Each answer typed and Enter after it.
std::vector<KeyEvent> answerKeys(const std::vector<std::string>& answers) {
    std::vector<KeyEvent> keys;
    for (const std::string& answer : answers) {
        for (char c : answer) keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
        keys.push_back(KeyEvent::character(kEnter));
    }
    return keys;
}

// The form run over `picture` with `keys`; `beforeKey` sees the page before each key acts.
// The page when the run ended.
TextScreen runTyped(std::span<const std::uint8_t> picture, std::vector<KeyEvent> keys,
                    MemoryFileSystem::Access access, const UploadSettings& settings,
                    const std::function<void(std::size_t, const TextScreen&)>& beforeKey) {
    NoOutput output;
    TextScreen screen({.outputRedirected = false, .inputRedirected = false, .output = &output});
    HeadlessDisplay display;
    TypedKeys typed(std::move(keys), [&](std::size_t taken) { beforeKey(taken, screen); });
    Keyboard keyboard(screen, typed, display);
    MemoryFileSystem files(access, "/preview");
    files.files[std::string(kPictureFileName)] = std::string(picture.begin(), picture.end());
    RunHost host{screen, keyboard, display, files, output, true, true, settings};
    runForm(host);
    return screen;
}

}  // namespace

PreviewScreens runFormHeadless(std::span<const std::uint8_t> picture,
                               const std::vector<std::string>& answers) {
    std::vector<KeyEvent> keys = answerKeys(answers);
    const std::size_t lastEnter = keys.size() - 1;
    PreviewScreens screens;
    // The current directory holds the picture and nothing else, and cannot be written: the
    // preview stops before the form would write its request, so none is ever left behind.
    screens.end = runTyped(picture, std::move(keys), MemoryFileSystem::Access::readOnly, {},
                           [&](std::size_t taken, const TextScreen& screen) {
        if (taken == 0) screens.firstQuestion = screen;
        if (taken == lastEnter) {
            screens.lastAnswer = screen;
            // Accepting the last answer would clear the page; the preview has what it needs.
            throw RunInterrupted{RunInterrupted::Cause::terminalGone};
        }
    });
    return screens;
}

std::optional<TextScreen> closingScreenHeadless(std::span<const std::uint8_t> picture,
                                                const std::vector<std::string>& answers,
                                                const UploadSettings& settings) {
    std::vector<KeyEvent> keys = answerKeys(answers);
    // The key that the closing screen waits for; the page is caught before it acts.
    keys.push_back(KeyEvent::character(' '));
    const std::size_t closingKey = keys.size() - 1;
    std::optional<TextScreen> closing;
    // The request is written, in memory only.
    runTyped(picture, std::move(keys), MemoryFileSystem::Access::readWrite, settings,
             [&](std::size_t taken, const TextScreen& screen) {
        if (taken == closingKey) {
            closing = screen;
            throw RunInterrupted{RunInterrupted::Cause::terminalGone};
        }
    });
    return closing;
}

}  // namespace briq::pic
