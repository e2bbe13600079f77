#pragma once
// The background picture: briq-req.dat, read from the current directory into the page by the
// rules of form/picture_header.hpp.

#include <string_view>

#include "form/picture_header.hpp"

namespace briq {

class FileSystem;
class TextScreen;

inline constexpr std::string_view kPictureFileName = "briq-req.dat";

// Reads the picture from the current directory into the page. Raises a failure when the
// file cannot be opened or does not hold its header and the whole body; what it did hold is
// stored by then. Bytes aimed outside the page are read and dropped.
void loadPicture(FileSystem& files, TextScreen& screen);

}  // namespace briq
