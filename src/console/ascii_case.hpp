#pragma once
// Letter case and blanks of ASCII only. Names and keys are compared and spelled the same
// whatever the locale, and bytes from 0x80 up (code page 437 or UTF-8) are never changed.

#include <string>
#include <string_view>

namespace briq::ascii {

constexpr char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);

// The same text but for the case of ASCII letters.
bool equalAnyCase(std::string_view a, std::string_view b);

// The text without the blanks and tabs around it, as the files people edit by hand are read.
std::string_view trimBlanks(std::string_view text);

}  // namespace briq::ascii
