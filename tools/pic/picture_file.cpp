/*
 * Reads a picture file's bytes into a PictureFile. The header and byte counts are worked out here,
 * while the page comes from running the form's own loader over an in-memory copy, so that it
 * matches what the form shows. readCompletePictureFile builds on readPictureFile and refuses a
 * body that is cut short.
 */
#include "pic/picture_file.hpp"

#include <algorithm>
#include <string>

#include "console/text_screen.hpp"
#include "form/memory_file_system.hpp"
#include "form/picture_loader.hpp"
#include "pic/input_error.hpp"
#include "run/failure.hpp"

namespace briq::pic {

namespace {

// The page exactly as the form's loader leaves it, which stores what a cut body held before
// it fails.
PicturePage loadedPage(std::span<const std::uint8_t> file) {
    MemoryFileSystem files(MemoryFileSystem::Access::readOnly, "/picture");
    files.files[std::string(kPictureFileName)] = std::string(file.begin(), file.end());
    // Declared outside the try block so that the bytes stored before a failure can still be read
    // from it.
    TextScreen screen;
    try {
        loadPicture(files, screen);
    } catch (const Failure&) {
        // A body cut short: the caller tells it from `complete()`.
    }
    return pageFromBytes(screen.page());
}

}  // namespace

PictureFile readPictureFile(std::span<const std::uint8_t> file) {
    // Must come before the header is decoded: taking a fixed-size front of a shorter span is
    // undefined behaviour.
    if (file.size() < kPictureHeaderBytes) {
        throw InputError(file.size(),
                         "the picture file is cut short: " + std::to_string(file.size()) +
                             " of the header's " + std::to_string(kPictureHeaderBytes) +
                             " bytes; the form would report it missing");
    }
    PictureFile picture;
    picture.header = decodePictureHeader(file.first<kPictureHeaderBytes>());
    const std::size_t held = file.size() - kPictureHeaderBytes;
    // For length 4000, 4100 bytes after the header give 4000 held and 100 trailing; 3000 give 3000
    // and 0, and complete() is false.
    picture.bodyHeld = std::min<std::size_t>(picture.header.length, held);
    picture.trailingBytes = held - picture.bodyHeld;
    picture.bytesOnPage = pagePartOf(picture.header.firstPlace(), picture.bodyHeld).count;
    picture.page = loadedPage(file);
    return picture;
}

PictureFile readCompletePictureFile(std::span<const std::uint8_t> file) {
    PictureFile picture = readPictureFile(file);
    if (!picture.complete()) {
        throw InputError(file.size(),
                         "the picture's body is cut short: " + std::to_string(picture.bodyHeld) +
                             " of " + std::to_string(picture.header.length) + " bytes");
    }
    return picture;
}

}  // namespace briq::pic
