#pragma once
// The fourteen questions, asked one after the other over the picture: each prompt on row 23,
// each answer typed at its own place of the form.

#include <array>
#include <string>

#include "form/request_answers.hpp"

namespace briq {

// The places the form writes over its picture, which the picture must leave free.
struct ScreenPlace {
    int row;
    int column;
};
// Each prompt is printed at the start of the prompt line, which is erased with at most
// kPromptErase blanks between prompts.
inline constexpr ScreenPlace kPromptPlace{23, 3};
inline constexpr int kPromptErase = 75;
// Where each answer is typed, in the order asked: nine answers, then the comment lines.
inline constexpr int kCommentLines = 5;
inline constexpr std::array<ScreenPlace, 14> kAnswerPlaces{{
    {5, 15}, {6, 15}, {7, 15}, {8, 15}, {9, 15}, {10, 15}, {11, 15}, {12, 15}, {13, 15},
    {16, 3}, {17, 3}, {18, 3}, {19, 3}, {20, 3},
}};

class ErrorTrap;
class Keyboard;
class TextScreen;

// The prompt texts with their leading blanks, exactly as printed (1 to 10).
std::string promptText(int prompt);

RequestAnswers askQuestions(TextScreen& screen, Keyboard& keyboard, ErrorTrap& trap);

}  // namespace briq
