/*
 * Converts between plain strings and the console's key events and screen cells, one byte to one
 * character.
 */
#include "support/fake_console.hpp"

namespace briq::testing {

std::vector<KeyEvent> typed(std::string_view text) {
    std::vector<KeyEvent> keys;
    // The cast keeps codes above 127 positive where char is signed.
    for (char c : text) keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
    return keys;
}

std::string rowText(const TextScreen& screen, int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column)
        text.push_back(static_cast<char>(screen.cell(row, column).character));
    return text;
}

}  // namespace briq::testing
