#pragma once
// The form's fixed texts, written out here on their own so that the runs are compared with
// what the form must show and write, not with what the program happens to hold.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace briq::testing {

using Answers = std::array<std::string, 14>;  // code page 437 bytes, in the order asked

// Mira's request: the answers and the size of the file they make.
const Answers& sampleAnswers();
inline constexpr std::size_t kSampleRequestBytes = 365;

// The prompt texts 1 to 10, their leading blanks included.
const std::string& promptText(int prompt);

// How question q (1 to 14) is asked and where its answer is typed.
struct Question {
    int eraseLength = 0;            // blanks printed over the prompt before, 0 for none
    std::uint8_t eraseAttribute = 0;
    int prompt = 0;                 // 0: the prompt before stays
    std::uint8_t promptAttribute = 0;
    int row = 0;
    int column = 0;
    std::uint8_t answerAttribute = 0;
};
const Question& question(int q);

inline constexpr int kPromptRow = 23;
inline constexpr int kPromptColumn = 3;

// The request file for these answers: fifteen CR LF lines.
std::string requestBytes(const Answers& answers);

struct Upload {
    std::string boardName;  // code page 437 bytes
    std::string boardNumber;
    std::string logonName = "BRiQAPP";
    std::string password;
};

// The five instruction lines of the closing screen.
std::vector<std::string> instructionLines(const Upload& upload);
inline const std::string kCreditLine = "Coded by: sKELDRA.BRiQ";
inline const std::string kRedoFromStart = "Redo from start";

// briq-req.ini naming every setting that differs from the default, in UTF-8.
std::string settingsFile(const Upload& upload);

// Code page 437 bytes as the UTF-8 of their glyphs.
std::string utf8Of(const std::string& cp437Bytes);

}  // namespace briq::testing
