#pragma once
// The fourteen questions, asked one after the other over the picture: each prompt on row 23,
// each answer typed at its own place of the form.

#include <string>

#include "form/request_answers.hpp"

namespace briq {

class ErrorTrap;
class Keyboard;
class TextScreen;

// The prompt texts with their leading blanks, exactly as printed (1 to 10).
std::string promptText(int prompt);

RequestAnswers askQuestions(TextScreen& screen, Keyboard& keyboard, ErrorTrap& trap);

}  // namespace briq
