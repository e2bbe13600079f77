/*
 * Reports, as lines of text, what will spoil a picture once the form uses it. checkPicture first
 * compares the header's aim and length with the byte counts that PictureFile already carries, then
 * walks the places from formPlaces and looks for drawn cells in the loaded page. Findings gather
 * in one vector, those about the header first.
 */
#include "pic/picture_check.hpp"

#include <cstdio>

#include "form/questionnaire.hpp"
#include "pic/tool_messages.hpp"

namespace briq::pic {

namespace {

constexpr int kTypicalAnswer = 40;
constexpr int kTypicalComment = kPromptErase;
constexpr std::uint32_t kPageBytes = PicturePage::kRows * PicturePage::kColumns * 2;

// Pads with zeros to `digits` but does not cut: B800H at five digits gives 0B800.
std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*XH", digits, value);
    return text;
}

// A cell shows something when its glyph is not blank or its background is not black.
bool drawn(const PictureCell& cell) {
    const bool blankGlyph =
        cell.character == 0x00 || cell.character == 0x20 || cell.character == 0xFF;
    // The mask 70H takes the background's three bits and leaves out bit 7, so a blank that merely
    // blinks on black (87H) does not count as drawn.
    return !blankGlyph || (cell.attribute & 0x70) != 0;
}

// One finding a place: the cells from its first drawn one to its last, blanks between them
// included, so that a line of art reads as it looks.
void checkPlace(const PicturePage& page, const FormPlace& place,
                std::vector<std::string>& findings) {
    // Columns count from 1, so 0 stands for no drawn cell yet. Places must keep within the page,
    // as at() does not check its arguments.
    int start = 0;
    int end = 0;
    for (int column = place.first; column <= place.last; ++column) {
        if (!drawn(page.at(place.row, column))) continue;
        if (start == 0) start = column;
        end = column;
    }
    if (start == 0) return;
    std::string text;
    for (int column = start; column <= end; ++column) {
        text += static_cast<char>(page.at(place.row, column).character);
    }
    findings.push_back("row " + std::to_string(place.row) + ", column" +
                       (start == end ? " " + std::to_string(start)
                                     : "s " + std::to_string(start) + "-" + std::to_string(end)) +
                       ": \"" + utf8FromCp437(text) + "\" is written over by " + place.what);
}

void checkHeader(const PictureFile& picture, std::vector<std::string>& findings) {
    const std::string aim = "the header aims the body at " + hex(picture.header.firstPlace(), 5) +
                            " (segment " + hex(picture.header.segment, 4) + ", offset " +
                            hex(picture.header.offset, 4) + ")";
    if (!picture.complete()) {
        findings.push_back("the file holds " + std::to_string(picture.bodyHeld) + " of the " +
                           std::to_string(picture.header.length) +
                           " body bytes its header gives: the form stores those, then reports"
                           " the picture missing and ends");
    }
    if (picture.header.length > 0 && picture.bytesOnPage == 0) {
        findings.push_back(aim +
                           ", wholly outside the page (B8000H to B8F9FH): the form asks"
                           " its questions over a blank page");
    } else if (picture.bytesOnPage < picture.bodyHeld) {
        // With segment B800H, offset F00H and a full body of 4000 bytes, 160 land on the page and
        // 3840 are dropped; the last check below then also reports 160 of 4000 covered.
        findings.push_back(
            aim + ": " + std::to_string(picture.bodyHeld - picture.bytesOnPage) +
            " of its bytes fall outside the page (B8000H to B8F9FH) and are dropped");
    }
    if (picture.header.length == 0) {
        findings.push_back("the body is empty: the form asks its questions over a blank page");
    } else if (picture.bytesOnPage > 0 && picture.bytesOnPage < kPageBytes) {
        findings.push_back("the body covers " + std::to_string(picture.bytesOnPage) +
                           " of the page's " + std::to_string(kPageBytes) +
                           " bytes; the rest stays blank");
    }
}

}  // namespace

std::vector<FormPlace> formPlaces() {
    std::vector<FormPlace> places;
    // The comment lines are the last kCommentLines entries of kAnswerPlaces; an index below this
    // one is an ordinary answer. Widths include the starting column: from column 20, 40 characters
    // end at column 59.
    const std::size_t firstComment = kAnswerPlaces.size() - kCommentLines;
    for (std::size_t answer = 0; answer < kAnswerPlaces.size(); ++answer) {
        const ScreenPlace& at = kAnswerPlaces[answer];
        if (answer < firstComment)
            places.push_back({at.row, at.column, at.column + kTypicalAnswer - 1, "an answer"});
        else
            places.push_back({at.row, at.column, at.column + kTypicalComment - 1, "a comment line"});
    }
    places.push_back({kPromptPlace.row, kPromptPlace.column,
                      kPromptPlace.column + kPromptErase - 1, "the prompts and their erasing"});
    places.push_back({PicturePage::kRows, 1, PicturePage::kColumns,
                      "the function-key line when Ctrl-T is pressed"});
    return places;
}

std::vector<std::string> checkPicture(const PictureFile& picture) {
    std::vector<std::string> findings;
    checkHeader(picture, findings);
    // Places are checked apart from each other, so a drawn cell inside two of them appears in two
    // findings.
    for (const FormPlace& place : formPlaces()) checkPlace(picture.page, place, findings);
    return findings;
}

}  // namespace briq::pic
