#pragma once
// The last screen: where to upload the request and with which logon, a wait for any key,
// then the credit line.

#include <string>

namespace briq {

class Keyboard;
class TextScreen;
struct UploadSettings;

// The five instruction lines, exactly as printed.
std::string instructionLine(int line, const UploadSettings& settings);

void showClosingScreen(TextScreen& screen, Keyboard& keyboard, const UploadSettings& settings);

}  // namespace briq
