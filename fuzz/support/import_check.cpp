/*
 * Runs the art import on one input and ends the run through broken() at the first promise found
 * unkept. checkImport splits on imported.error: refused art is checked for its offset, its message
 * and an empty result, while taken art has its warnings checked and then goes to checkLoadsBack.
 * That round trip turns the page into file bytes, loads them from memory onto a new TextScreen and
 * compares the two cell by cell.
 */
#include "support/import_check.hpp"

#include <string>
#include <vector>

#include "console/text_screen.hpp"
#include "form/memory_file_system.hpp"
#include "form/picture_loader.hpp"
#include "pic/picture_page.hpp"
#include "support/invariant.hpp"

namespace briq::fuzzing {

namespace {

using pic::PictureCell;
using pic::PicturePage;

constexpr std::size_t kPictureFileBytes = kPictureHeaderBytes + TextScreen::kPageBytes;

// Blank means that each cell equals a default-made PictureCell, the state a refused import must
// leave.
bool isBlank(const PicturePage& page) {
    for (int row = 1; row <= PicturePage::kRows; ++row)
        for (int column = 1; column <= PicturePage::kColumns; ++column)
            if (!(page.at(row, column) == PictureCell{})) return false;
    return true;
}

void checkLoadsBack(const PicturePage& page) {
    const std::vector<std::uint8_t> file = pic::pictureFileBytes(page);
    if (file.size() != kPictureFileBytes) broken("a picture file is a whole page");
    MemoryFileSystem files(MemoryFileSystem::Access::readOnly, "/fuzz");
    files.files[std::string(kPictureFileName)] = std::string(file.begin(), file.end());
    TextScreen screen;
    loadPicture(files, screen);
    for (int row = 1; row <= PicturePage::kRows; ++row) {
        for (int column = 1; column <= PicturePage::kColumns; ++column) {
            const PictureCell& drawn = page.at(row, column);
            const ScreenCell shown = screen.cell(row, column);
            if (shown.character != drawn.character || shown.attribute != drawn.attribute)
                broken("the form shows the picture's cells");
        }
    }
}

}  // namespace

void checkImport(std::span<const std::uint8_t> file, pic::ArtFormat format) {
    const pic::ArtImport imported = pic::importArt(file, format);
    if (imported.error) {
        // The offset may equal the file size, so art that ends too soon can be reported just past
        // its last byte.
        if (imported.error->offset > file.size()) broken("an error points into the file");
        if (imported.error->message.empty()) broken("an error says what is wrong");
        if (!isBlank(imported.page) || !imported.warnings.empty() || imported.sauce)
            broken("refused art leaves nothing behind");
        return;
    }
    for (const std::string& warning : imported.warnings)
        if (warning.empty()) broken("a warning says something");
    checkLoadsBack(imported.page);
}

}  // namespace briq::fuzzing
