#include "inbox/request_filter.hpp"

#include <array>
#include <cstdint>

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace briq::inbox {

namespace {

// The capital letters of code page 437 beyond ASCII and their small ones.
constexpr std::pair<std::uint8_t, std::uint8_t> kCapitals[] = {
    {0x80, 0x87},  // Ç ç
    {0x9A, 0x81},  // Ü ü
    {0x90, 0x82},  // É é
    {0x8E, 0x84},  // Ä ä
    {0x8F, 0x86},  // Å å
    {0x92, 0x91},  // Æ æ
    {0x99, 0x94},  // Ö ö
    {0xA5, 0xA4},  // Ñ ñ
    {0xE4, 0xE5},  // Σ σ
    {0xE8, 0xED},  // Φ φ
};

struct FoldTable {
    std::array<char, 256> lower{};
    constexpr FoldTable() {
        for (int b = 0; b < 256; ++b) lower[b] = static_cast<char>(b);
        for (int b = 'A'; b <= 'Z'; ++b) lower[b] = static_cast<char>(b - 'A' + 'a');
        for (const auto& [capital, small] : kCapitals) lower[capital] = static_cast<char>(small);
    }
};
constexpr FoldTable kFold;

// The typed name in code page 437, or nothing when it holds a character the code page lacks
// (and so no request can hold it).
std::optional<std::string> cp437Of(std::string_view utf8Text) {
    std::string out;
    while (!utf8Text.empty()) {
        const std::optional<char32_t> c = utf8::takeCodePoint(utf8Text);
        if (!c) return std::nullopt;
        if (*c < 0x80) {
            out += static_cast<char>(*c);
            continue;
        }
        const std::optional<std::uint8_t> b = cp437::fromUnicode(*c);
        if (!b) return std::nullopt;
        out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace

std::string foldedCase(std::string_view cp437) {
    std::string out(cp437);
    for (char& c : out) c = kFold.lower[static_cast<unsigned char>(c)];
    return out;
}

void RequestFilter::setArtist(std::string_view artist) {
    artistGiven_ = !artist.empty();
    artist_ = cp437Of(artist);
    if (artist_) *artist_ = foldedCase(*artist_);
}

bool RequestFilter::mayMatch(const StoredName& stored) const {
    return !since_ || stored.arrived.tv_sec >= *since_;
}

bool RequestFilter::matches(const StoredRequest& request) const {
    if (openOnly_ && (request.state.taken || request.state.done)) return false;
    if (!artistGiven_) return true;
    if (!artist_ || !request.answers) return false;
    return foldedCase(request.answers->artist).find(*artist_) != std::string::npos;
}

}  // namespace briq::inbox
