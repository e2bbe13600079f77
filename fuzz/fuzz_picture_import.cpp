// An art file as the picture tool may be given it: any bytes, with or without a SAUCE record,
// read the way `briq-req-pic import` reads it. Malformed art must be refused with an
// InputError at a byte inside the file, never with anything else; art that is taken must
// give a picture file that the form loads back into exactly the cells of the picture.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/text_screen.hpp"
#include "form/picture_loader.hpp"
#include "pic/ansi_reader.hpp"
#include "pic/input_error.hpp"
#include "pic/picture_page.hpp"
#include "pic/sauce.hpp"
#include "support/invariant.hpp"
#include "support/one_file_system.hpp"

namespace {

using briq::fuzzing::broken;
using namespace briq::pic;

constexpr std::size_t kPictureFileBytes = 7 + 4000;

// As the import command takes them: a SAUCE record of character art gives the width and
// the colours; any other record is read as ANSI all the same.
AnsiOptions optionsFor(const std::optional<SauceRecord>& sauce) {
    AnsiOptions options;
    if (!sauce || sauce->dataType != SauceRecord::kCharacterData || sauce->fileType > 2)
        return options;
    options.iceColours = sauce->iceColours();
    options.width = std::max<int>(options.width, sauce->tInfo1);
    return options;
}

void checkLoadsBack(const PicturePage& page) {
    const std::vector<std::uint8_t> file = pictureFileBytes(page);
    if (file.size() != kPictureFileBytes) broken("a picture file is a whole page");
    briq::fuzzing::OneFileSystem files(std::string(briq::kPictureFileName), file);
    briq::TextScreen screen;
    briq::loadPicture(files, screen);
    for (int row = 1; row <= PicturePage::kRows; ++row) {
        for (int column = 1; column <= PicturePage::kColumns; ++column) {
            const PictureCell& drawn = page.at(row, column);
            const briq::ScreenCell shown = screen.cell(row, column);
            if (shown.character != drawn.character || shown.attribute != drawn.attribute)
                broken("the form shows the picture's cells");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    ImportedArt imported;
    try {
        const SplitArt split = splitSauce(file);
        if (split.art.data() != file.data() || split.art.size() > file.size())
            broken("the art is the front of the file");
        imported = readAnsi(split.art, optionsFor(split.sauce));
    } catch (const InputError& error) {
        if (error.offset() > size) broken("an error points into the file");
        return 0;
    }
    for (const std::string& warning : imported.warnings)
        if (warning.empty()) broken("a warning says something");
    checkLoadsBack(imported.page);
    return 0;
}
