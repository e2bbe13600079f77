#pragma once
// The one way in for art of any format: the bytes of a whole file and its format in, the
// page and what was cut or ignored out, or what is wrong and at which byte. Pure: it reads
// no file and prints nothing, so fuzz targets and tests call it as the tool does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pic/picture_page.hpp"
#include "pic/sauce.hpp"

namespace briq::pic {

enum class ArtFormat { ansi, binary, xbin };

struct ArtError {
    std::size_t offset = 0;  // counted from the first byte of the file
    std::string message;
};

struct ArtImport {
    PicturePage page;                   // blank when `error` is set
    std::vector<std::string> warnings;  // what was cut, dropped or ignored
    std::optional<SauceRecord> sauce;
    std::optional<ArtError> error;  // the file is malformed; nothing of it is to be used
};

// The SAUCE record and its COMNT block are split off first; a record may widen the art
// (ANSI and .BIN) and switch on iCE colours. Throws nothing but std::bad_alloc.
ArtImport importArt(std::span<const std::uint8_t> file, ArtFormat format);

// The format that a file's name says: .ans, .bin or .xb in any letter case.
std::optional<ArtFormat> formatOfName(std::string_view fileName);
// "ans", "bin" or "xb", as the name's ending and the tool's --format take it.
std::optional<ArtFormat> formatOfWord(std::string_view word);

}  // namespace briq::pic
