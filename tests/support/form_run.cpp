/*
 * Sets up a whole run of the form on fakes, with sample answers both as keystrokes and as the
 * request they stand for. The picture file is in place before the run starts, and keys arrive one
 * by one, so none counts as typed ahead.
 */
#include "support/form_run.hpp"

namespace briq::testing {

std::string fullScreenPicture() {
    // A list of characters, because a string literal would end at its first zero byte.
    std::string picture = {'\xFD', '\x00', '\xB8', '\x00', '\x00', '\xA0', '\x0F'};
    for (int i = 0; i < 2000; ++i) picture += "\xB0\x1E";
    return picture;
}

FormRun::FormRun(std::vector<KeyEvent> script, bool inputRedirected, bool outputRedirected)
    : screen({.outputRedirected = outputRedirected,
              .inputRedirected = inputRedirected,
              .output = &output}),
      keys(std::move(script), ScriptedKeys::Pace::oneByOne, inputRedirected),
      keyboard(screen, keys, display, strings),
      inputIsConsole(!inputRedirected),
      outputIsConsole(!outputRedirected) {
    files.files["briq-req.dat"] = fullScreenPicture();
}

RunHost FormRun::host() {
    return {screen, keyboard, display, files, output, inputIsConsole, outputIsConsole,
            settings, archive};
}

RunResult FormRun::run() {
    RunHost fakes = host();
    return runForm(fakes);
}

// Must agree with sampleAnswerKeys: a field left unset here is a bare Enter there.
RequestAnswers sampleRequest() {
    RequestAnswers a;
    a.artist = "Mira";
    a.bbsNumber = "555 0123";
    a.bbsName = "The Lighthouse";
    a.affiliations = "Group A";
    a.sysops = "Keeper";
    a.coSysops = "Old Salt";
    a.comment1 = "Blue and gold please";
    return a;
}

std::vector<KeyEvent> sampleAnswerKeys() {
    std::vector<KeyEvent> keys;
    // One entry per question, in the order asked; an empty one adds just the Enter, while "Mira"
    // adds five keys.
    for (const char* answer : {"Mira", "555 0123", "The Lighthouse", "Group A", "", "", "",
                               "Keeper", "Old Salt", "Blue and gold please", "", "", "", ""}) {
        for (KeyEvent key : typed(answer)) keys.push_back(key);
        keys.push_back(KeyEvent::character(13));
    }
    return keys;
}

}  // namespace briq::testing
