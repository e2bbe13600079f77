#pragma once
// A whole run of the form on fakes: scripted keys, an in-memory directory, captured output.

#include <memory>

#include "console/keyboard.hpp"
#include "form/request_answers.hpp"
#include "form/run_form.hpp"
#include "support/fake_console.hpp"
#include "support/faulty_file_system.hpp"

namespace briq::testing {

// A full-screen picture: every cell 0xB0 in attribute 0x1E.
std::string fullScreenPicture();

struct FormRun {
    explicit FormRun(std::vector<KeyEvent> keys, bool inputRedirected = false,
                     bool outputRedirected = false);

    RunResult run();

    CapturedStream output;
    TextScreen screen;
    CountingDisplay display;
    ScriptedKeys keys;
    FillingStringSpace strings;
    Keyboard keyboard;
    FaultyFileSystem files;
    UploadSettings settings;
    RequestArchive* archive = nullptr;
    bool inputIsConsole;
    bool outputIsConsole;

private:
    RunHost host();
};

// The sample answers, as the questionnaire hands them on.
RequestAnswers sampleRequest();

// The sample answers as typed, each ended with Enter.
std::vector<KeyEvent> sampleAnswerKeys();

}  // namespace briq::testing
