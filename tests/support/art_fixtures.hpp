#pragma once
// Small art files and the pages they must give, for the picture tool's tests: a SAUCE trailer
// as editors append it, and a page as runs of drawn cells over blanks.

#include <cstdint>
#include <string>
#include <vector>

namespace briq::testing {

std::string repeat(const std::string& text, int times);

struct SauceFields {
    std::uint8_t dataType = 1;  // character data
    std::uint8_t fileType = 1;  // ANSI; for binary text, half the width
    std::uint8_t flags = 0;     // 1: iCE colours
    std::uint16_t width = 80;   // TInfo1
    std::vector<std::string> comments;
};

// Art as an editor saves it: the art, 0x1A, the COMNT block if any, the 128-byte record.
std::string withSauce(const std::string& art, const SauceFields& fields);

// Cells a fixture draws: `text` from (row, column) rightwards, all in `attribute`.
struct DrawnRun {
    int row;
    int column;
    std::string text;
    std::uint8_t attribute = 0x07;
};

// The 4000 bytes of the page those runs draw over blanks in `blankAttribute`.
std::string pageBody(const std::vector<DrawnRun>& runs, std::uint8_t blankAttribute = 0x07);

// The first few cells that differ, as "row,column: want 41/07 got 20/07".
std::string cellDifferences(const std::string& want, const std::string& got);

}  // namespace briq::testing
