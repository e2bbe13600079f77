/*
 * Builds binary test inputs and expected pages as plain strings, and turns a mismatch between two
 * pages into readable text. Art gets its trailer appended in file order, while a page starts as
 * 2000 blank cells and has runs drawn over it, later runs winning where they overlap. Pages hold
 * two bytes a cell, character then attribute, 80 cells a row, and the comparison relies on that
 * same layout.
 */
#include "support/art_fixtures.hpp"

#include <cstdio>

namespace briq::testing {

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::string withSauce(const std::string& art, const SauceFields& fields) {
    // Cuts a longer text as well as filling a shorter one, so later fields keep their offsets.
    auto padded = [](std::string text, std::size_t size) {
        text.resize(size, ' ');
        return text;
    };
    std::string comments;
    if (!fields.comments.empty()) comments = "COMNT";
    for (const std::string& line : fields.comments) comments += padded(line, 64);

    std::string record = "SAUCE00" + padded("Test art", 35) + padded("Someone", 20) +
                         padded("Some group", 20) + "20240101";
    record += std::string(4, '\0');  // file size, not read
    record += static_cast<char>(fields.dataType);
    record += static_cast<char>(fields.fileType);
    // Low byte first: a width of 300 goes out as 2C 01.
    record += static_cast<char>(fields.width & 0xFF);
    record += static_cast<char>(fields.width >> 8);
    record += std::string(6, '\0');  // number of lines and the unused numbers
    record += static_cast<char>(fields.comments.size());
    record += static_cast<char>(fields.flags);
    record += padded("IBM VGA", 22);
    return art + '\x1a' + comments + record;
}

std::string pageBody(const std::vector<DrawnRun>& runs, std::uint8_t blankAttribute) {
    std::string body;
    for (int i = 0; i < 2000; ++i) body += {' ', static_cast<char>(blankAttribute)};
    for (const DrawnRun& run : runs) {
        for (std::size_t k = 0; k < run.text.size(); ++k) {
            // Rows and columns count from 1: row 2, column 3 gives (80 + 2) * 2 = 164. A run past
            // column 80 continues on the next row, and must end within the page.
            auto at = static_cast<std::size_t>(((run.row - 1) * 80 + run.column - 1) * 2) + 2 * k;
            body[at] = run.text[k];
            body[at + 1] = static_cast<char>(run.attribute);
        }
    }
    return body;
}

std::string cellDifferences(const std::string& want, const std::string& got) {
    std::string out;
    int shown = 0;
    for (std::size_t i = 0; i + 1 < want.size() && shown < 5; i += 2) {
        if (want.compare(i, 2, got, i, 2) == 0) continue;
        char text[80];
        // Turns the byte offset back into a position: 162 is row 2, column 2.
        std::snprintf(text, sizeof text, "%zu,%zu: want %02X/%02X got %02X/%02X\n", i / 160 + 1,
                      i % 160 / 2 + 1, static_cast<std::uint8_t>(want[i]),
                      static_cast<std::uint8_t>(want[i + 1]),
                      static_cast<std::uint8_t>(i < got.size() ? got[i] : 0),
                      static_cast<std::uint8_t>(i + 1 < got.size() ? got[i + 1] : 0));
        out += text;
        ++shown;
    }
    return out;
}

}  // namespace briq::testing
