/*
 * Holds the expected prompts, screen positions, colours and file contents as literal tables, with
 * functions that assemble them for given answers or upload settings. Texts stay in code page 437,
 * one byte per screen cell, so their sizes can serve as widths; only the settings file is
 * converted to UTF-8. Questions and prompts are numbered from 1 and looked up with at(), so a
 * number out of range throws.
 */
#include "form_texts.hpp"

#include <stdexcept>

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace briq::testing {

namespace {

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace

// Empty strings are questions answered with Enter alone. The texts add up to 67 bytes, which with
// the 298 bytes of a request without answers make kSampleRequestBytes, so a changed answer changes
// that constant too.
const Answers& sampleAnswers() {
    static const Answers answers{"Mira",   "555 0123", "The Lighthouse", "Group A",
                                 "",       "",         "",               "Keeper",
                                 "Old Salt", "Blue and gold please", "", "", "", ""};
    return answers;
}

// The leading blanks are part of what is printed, and they overwrite cells from kPromptColumn on.
// Prompt 0 would wrap to a huge index and throw, so callers test for it first.
const std::string& promptText(int prompt) {
    static const std::array<std::string, 10> prompts{
        blanks(16) + "Choose the artist you wish to draw your Ad",
        blanks(13) + "What is the bbs number you would like on the pic ",
        blanks(28) + "What is the bbs name  ",
        blanks(25) + "What is the bbs Affiliations ",
        blanks(32) + "Affilz extended 1    ",
        blanks(32) + "Affilz extended 2 ",
        blanks(32) + "Affilz extended 3  ",
        blanks(28) + "What is the Sysops Handle",
        blanks(24) + "What is the bbs co-Sysops handle(s)",
        blanks(4) + "Enter any comments to the artist. or extra knowledge they sould know",
    };
    return prompts.at(static_cast<std::size_t>(prompt - 1));
}

// Rows list the fields in Question's order. Question 10 reads: 63 blanks in attribute 15, prompt
// 10 in 15, answer at row 16, column 3 in 15. Questions 11 to 14 erase and print nothing, so
// prompt 10 stays while the answer place moves down from row 17 to 20.
const Question& question(int q) {
    // The colours follow from where each question sets its colour among its steps: the
    // erases before questions 3 and 4 still use the grey of the answer before, and prompt 4
    // is printed in it too.
    static const std::array<Question, 14> questions{{
        {0, 0, 1, 15, 5, 15, 7},
        {58, 15, 2, 15, 6, 15, 7},
        {75, 7, 3, 15, 7, 15, 7},
        {75, 7, 4, 7, 8, 15, 7},
        {75, 15, 5, 15, 9, 15, 7},
        {75, 15, 6, 15, 10, 15, 7},
        {75, 15, 7, 15, 11, 15, 7},
        {75, 15, 8, 15, 12, 15, 7},
        {75, 15, 9, 15, 13, 15, 7},
        {63, 15, 10, 15, 16, 3, 15},
        {0, 0, 0, 0, 17, 3, 15},
        {0, 0, 0, 0, 18, 3, 15},
        {0, 0, 0, 0, 19, 3, 15},
        {0, 0, 0, 0, 20, 3, 15},
    }};
    return questions.at(static_cast<std::size_t>(q - 1));
}

std::string requestBytes(const Answers& answers) {
    static const std::array<std::string, 9> labels{
        "Artist", "Bbs Number", "Bbs Name", "Affilz", "Ext 1", "Ext 2", "Ext 3", "Sysop(s)",
        "Co-sysop(s)"};
    std::string file;
    for (std::size_t line = 0; line < labels.size(); ++line) {
        // A word, dots up to character 23, a colon and a blank: 25 characters.
        std::string label = labels[line];
        // "Artist" has 6 characters and gets 17 dots. The subtraction is unsigned, so a label must
        // not exceed 23 characters.
        label += std::string(23 - label.size(), '.') + ": ";
        if (label.size() != 25) throw std::logic_error("label of the wrong width");
        file += label + answers[line] + "\r\n";
    }
    // Separates the nine labelled answers from the five comment lines, which carry no label. Empty
    // comments still get their CR LF, so the number of lines never depends on the answers.
    file += std::string(12, '=') + "comments to artists" + std::string(12, '=') + "\r\n";
    for (std::size_t comment = 9; comment < 14; ++comment) file += answers[comment] + "\r\n";
    return file;
}

std::vector<std::string> instructionLines(const Upload& upload) {
    return {
        blanks(16) + "now upload this to " + upload.boardName + " " + upload.boardNumber,
        blanks(28) + "logon as:" + upload.logonName,
        blanks(28) + "password:" + upload.password,
        blanks(30) + "DoB:00/00/00  ",
        blanks(24) + "Phone Number: 000.000.0000",
    };
}

// Each byte goes through the glyph table, those below 0x80 included. One byte can become several:
// 0xE1 turns into the two bytes C3 9F.
std::string utf8Of(const std::string& cp437Bytes) {
    std::string out;
    for (char c : cp437Bytes) utf8::append(out, cp437::glyph(static_cast<std::uint8_t>(c)));
    return out;
}

std::string settingsFile(const Upload& upload) {
    std::string ini = "# where requests go\n";
    ini += "boardName = " + utf8Of(upload.boardName) + "\n";
    ini += "boardNumber = " + utf8Of(upload.boardNumber) + "\n";
    // The default name is left out, so the closing screen then shows it only if the program
    // supplies the same default itself.
    if (upload.logonName != "BRiQAPP") ini += "logonName = " + utf8Of(upload.logonName) + "\n";
    // Values are written without quotes or escapes, so a line feed inside one would split it into
    // two lines.
    ini += "password = " + utf8Of(upload.password) + "\n";
    return ini;
}

}  // namespace briq::testing
