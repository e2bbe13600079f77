#pragma once
// What the form will do to a picture: the drawn cells that its prompts, answers and the
// function-key line write over, and what of the body its header keeps off the page.

#include <string>
#include <vector>

#include "pic/picture_file.hpp"

namespace briq::pic {

// A place the form writes on: row `row`, columns `first` to `last`.
struct FormPlace {
    int row;
    int first;
    int last;
    const char* what;
};

// The places, as far as the form reaches with typical answers: a 40-character answer at each
// answer's place, a comment as wide as the prompt line's erase at each comment line's, the
// prompt line itself, and row 25 for the function-key line.
std::vector<FormPlace> formPlaces();

// Each finding as one line of text; empty when the form writes over nothing drawn.
std::vector<std::string> checkPicture(const PictureFile& picture);

}  // namespace briq::pic
