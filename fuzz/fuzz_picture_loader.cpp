// The picture file as it may come: any bytes. The load must store exactly the body bytes
// whose places lie in the page, each at its own page byte, touch nothing else of the screen,
// fail just when the file is shorter than its header says, and close what it opened.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/text_screen.hpp"
#include "form/memory_file_system.hpp"
#include "form/picture_loader.hpp"
#include "run/failure.hpp"
#include "support/invariant.hpp"

namespace {

using briq::TextScreen;
using briq::fuzzing::broken;

constexpr std::size_t kHeaderBytes = briq::kPictureHeaderBytes;

std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The page after the load, worked out byte by byte from the file's own words.
std::array<std::uint8_t, TextScreen::kPageBytes> expectedPage(std::span<const std::uint8_t> file,
                                                              const TextScreen& before) {
    std::array<std::uint8_t, TextScreen::kPageBytes> page{};
    std::copy(before.page().begin(), before.page().end(), page.begin());
    if (file.size() < kHeaderBytes) return page;
    const std::uint32_t first = word(file, 1) * 16u + word(file, 3);
    const std::size_t held = std::min<std::size_t>(word(file, 5), file.size() - kHeaderBytes);
    for (std::size_t k = 0; k < held; ++k) {
        const std::uint64_t place = first + k;
        if (place >= briq::kPageAddress && place < briq::kPageAddress + TextScreen::kPageBytes)
            page[place - briq::kPageAddress] = file[kHeaderBytes + k];
    }
    return page;
}

bool fileIsComplete(std::span<const std::uint8_t> file) {
    return file.size() >= kHeaderBytes && file.size() - kHeaderBytes >= word(file, 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    // Read-only, so that nothing under fuzzing can write; with no system calls, so that every
    // run sees exactly the bytes the fuzzer made.
    briq::MemoryFileSystem files(briq::MemoryFileSystem::Access::readOnly, "/fuzz");
    files.files[std::string(briq::kPictureFileName)] = std::string(file.begin(), file.end());

    // A screen that is not blank, so that a byte stored in the wrong place shows.
    TextScreen screen;
    std::array<std::uint8_t, TextScreen::kPageBytes> pattern{};
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>(i * 7 + 1);
    screen.storeBytes(0, pattern);
    const auto expected = expectedPage(file, screen);

    bool failed = false;
    try {
        briq::loadPicture(files, screen);
    } catch (const briq::Failure& failure) {
        if (failure.number() != briq::failure::badFileMode) broken("a short file raises 54");
        failed = true;
    }

    if (failed == fileIsComplete(file)) broken("the load fails just when the file is short");
    if (files.openHandles() != 0) broken("the picture file is closed after the load");
    if (files.writesRefused() != 0) broken("the load writes nothing");
    if (!std::equal(expected.begin(), expected.end(), screen.page().begin()))
        broken("the body bytes in the page, and nothing else");
    if (screen.cursorRow() != 1 || screen.cursorColumn() != 1 || screen.attribute() != 7 ||
        screen.inUse())
        broken("the load moves no cursor, changes no colour and leaves the display alone");
    return 0;
}
