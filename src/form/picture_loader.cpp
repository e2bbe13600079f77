/*
 * Copies a picture file into the text page. loadPicture opens the file, decodes its header for the
 * start place and length, then moves the body in chunks through readFully and storeInPage. The
 * place moves on by the bytes read, shown or not, so each chunk lands where the header puts it.
 * OpenFile closes the handle when loadPicture ends, by a raised failure too.
 */
#include "form/picture_loader.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "console/text_screen.hpp"
#include "form/file_system.hpp"
#include "run/failure.hpp"

namespace briq {

namespace {

constexpr std::size_t kChunkBytes = 4096;

// Reads until the buffer is full or the file ends.
std::size_t readFully(FileSystem& files, FileSystem::Handle file, std::span<std::uint8_t> into) {
    std::size_t total = 0;
    while (total < into.size()) {
        const std::size_t got = files.read(file, into.subspan(total));
        // Zero bytes means the end; a shorter read than asked for just goes round again.
        if (got == 0) break;
        total += got;
    }
    return total;
}

// Stores the part of a run of body bytes whose places lie in the page.
void storeInPage(TextScreen& screen, std::uint32_t firstPlace, std::span<const std::uint8_t> run) {
    const PagePart part = pagePartOf(firstPlace, run.size());
    if (part.count == 0) return;
    screen.storeBytes(static_cast<std::uint16_t>(part.pageByte),
                      run.subspan(part.fromRun, part.count));
}

class OpenFile {
public:
    OpenFile(FileSystem& files, FileSystem::Handle handle) : files_(files), handle_(handle) {}
    ~OpenFile() {
        // An exception that leaves a destructor ends the program, and this one may run while a
        // failure is already on its way up.
        try {
            files_.close(handle_);
        } catch (const Failure&) {
            // Closing a file that was only read loses nothing.
        }
    }
    // A copy would close the same handle a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    FileSystem::Handle handle() const { return handle_; }

private:
    FileSystem& files_;
    FileSystem::Handle handle_;
};

}  // namespace

void loadPicture(FileSystem& files, TextScreen& screen) {
    const std::string name = files.findNameAnyCase(std::string(kPictureFileName));
    OpenFile file(files, files.openForReading(name));

    std::array<std::uint8_t, kPictureHeaderBytes> headerBytes{};
    if (readFully(files, file.handle(), headerBytes) < kPictureHeaderBytes)
        raiseFailure(failure::badFileMode);
    const PictureHeader header = decodePictureHeader(headerBytes);

    std::uint32_t place = header.firstPlace();
    std::size_t remaining = header.length;
    std::array<std::uint8_t, kChunkBytes> chunk{};
    while (remaining > 0) {
        // A length of 5000 is read as 4096 and then 904.
        const std::size_t wanted = std::min(remaining, chunk.size());
        const std::size_t got = readFully(files, file.handle(), std::span(chunk).first(wanted));
        storeInPage(screen, place, std::span<const std::uint8_t>(chunk).first(got));
        // After the store, so a short file's bytes are on the page before the failure.
        if (got < wanted) raiseFailure(failure::badFileMode);
        place += static_cast<std::uint32_t>(got);
        remaining -= got;
    }
}

}  // namespace briq
