#include "form/picture_loader.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "console/text_screen.hpp"
#include "form/file_system.hpp"
#include "run/failure.hpp"

namespace briq {

namespace {

constexpr std::size_t kHeaderBytes = 7;
constexpr std::size_t kChunkBytes = 4096;

// Reads until the buffer is full or the file ends.
std::size_t readFully(FileSystem& files, FileSystem::Handle file, std::span<std::uint8_t> into) {
    std::size_t total = 0;
    while (total < into.size()) {
        const std::size_t got = files.read(file, into.subspan(total));
        if (got == 0) break;
        total += got;
    }
    return total;
}

PictureHeader decodeHeader(std::span<const std::uint8_t, kHeaderBytes> bytes) {
    auto word = [&](std::size_t at) {
        return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    };
    return {bytes[0], word(1), word(3), word(5)};
}

// Stores the part of a run of body bytes whose places lie in the page.
void storeInPage(TextScreen& screen, std::uint32_t firstPlace, std::span<const std::uint8_t> run) {
    const std::uint32_t pageEnd = kPageAddress + TextScreen::kPageBytes;
    const std::uint32_t from = std::max(firstPlace, kPageAddress);
    const std::uint32_t to = std::min<std::uint32_t>(firstPlace + run.size(), pageEnd);
    if (from >= to) return;
    screen.storeBytes(static_cast<std::uint16_t>(from - kPageAddress),
                      run.subspan(from - firstPlace, to - from));
}

class OpenFile {
public:
    OpenFile(FileSystem& files, FileSystem::Handle handle) : files_(files), handle_(handle) {}
    ~OpenFile() {
        try {
            files_.close(handle_);
        } catch (const Failure&) {
            // Closing a file that was only read loses nothing.
        }
    }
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

    std::array<std::uint8_t, kHeaderBytes> headerBytes{};
    if (readFully(files, file.handle(), headerBytes) < kHeaderBytes)
        raiseFailure(failure::badFileMode);
    const PictureHeader header = decodeHeader(headerBytes);

    std::uint32_t place = header.segment * 16u + header.offset;
    std::size_t remaining = header.length;
    std::array<std::uint8_t, kChunkBytes> chunk{};
    while (remaining > 0) {
        const std::size_t wanted = std::min(remaining, chunk.size());
        const std::size_t got = readFully(files, file.handle(), std::span(chunk).first(wanted));
        storeInPage(screen, place, std::span<const std::uint8_t>(chunk).first(got));
        if (got < wanted) raiseFailure(failure::badFileMode);
        place += static_cast<std::uint32_t>(got);
        remaining -= got;
    }
}

}  // namespace briq
