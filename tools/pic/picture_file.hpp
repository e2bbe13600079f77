#pragma once
// A picture file as the form loads it: read by the form's own loader from a read-only file
// system in memory, with what the tool tells about it besides (how much of the body the file
// holds, how much of it lands in the page).

#include <cstddef>
#include <cstdint>
#include <span>

#include "form/picture_header.hpp"
#include "pic/picture_page.hpp"

namespace briq::pic {

struct PictureFile {
    PictureHeader header;
    std::size_t bodyHeld = 0;       // body bytes the file holds: `length`, or fewer when cut
    std::size_t trailingBytes = 0;  // bytes after the body, which the form never reads
    std::size_t bytesOnPage = 0;    // body bytes whose place lies in the page
    // The page as the form shows it after loading: the stored bytes over the blank cells in
    // light grey on black that its first clear leaves.
    PicturePage page;

    bool complete() const { return bodyHeld == header.length; }
};

// Throws InputError when the file is too short for its header. A body cut short is read as
// far as it goes; `complete()` tells.
PictureFile readPictureFile(std::span<const std::uint8_t> file);

// The same, but a body cut short throws InputError too: for commands that need all of it.
PictureFile readCompletePictureFile(std::span<const std::uint8_t> file);

}  // namespace briq::pic
