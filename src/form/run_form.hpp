#pragma once
// The frame of the run: start-up, the picture, the form's steps, and the one ending that
// every way out of the run passes through.

#include <string>

#include "form/upload_settings.hpp"

namespace briq {

class ConsoleStream;
class Display;
class FileSystem;
class Keyboard;
class TextScreen;
class RequestArchive;

// What the run needs of the machine it runs on.
struct RunHost {
    TextScreen& screen;
    Keyboard& keyboard;
    Display& display;
    FileSystem& files;
    ConsoleStream& standardOutput;
    bool inputIsConsole = true;
    bool outputIsConsole = true;
    UploadSettings settings{};
    RequestArchive* archive = nullptr;  // a copy of each complete request, when set
};

enum class RunEnding {
    normal,           // the credit line was shown and the request file closed
    missingPicture,
    failureTrapped,   // a failure ended the run silently
    failureReported,  // a failure report and the pause
    breakKey,
    interrupted,      // hangup, terminate, the terminal gone, or the end of redirected input
};

struct RunResult {
    RunEnding ending = RunEnding::normal;
    int failureNumber = 0;         // the failure that ended the run, if one did
    // The request file was closed with all its content and can be found by its name.
    bool requestComplete = false;
    int signal = 0;                // the signal that interrupted the run, if one did
    std::string archiveFault{};    // why the complete request has no copy in the archive
};

// 0 exactly when the request file was closed complete (however the run ended after that)
// and, with an archive, its copy is stored; 128 + the signal for a run a signal cut short
// earlier; 1 otherwise.
int exitStatusFor(const RunResult& result);

// The whole run: start-up, the picture, the questionnaire, the request file, the closing
// screen and the ending.
RunResult runForm(RunHost& host);

}  // namespace briq
