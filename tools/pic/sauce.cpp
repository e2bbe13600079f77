/*
 * Splits a file into its art and the metadata at its end, and builds the same trailer for writing.
 * Reading works from the back: the last 128 bytes decide whether there is a record, its comment
 * count says how far before it the comment block starts, and what is left in front is the art.
 * Reading and writing share the field offsets below, but each repeats the field lengths, so a
 * change to one needs the other.
 */
#include "pic/sauce.hpp"

#include <algorithm>
#include <string_view>

#include "pic/input_error.hpp"

namespace briq::pic {

namespace {

constexpr std::size_t kRecordBytes = 128;
constexpr std::size_t kCommentBytes = 64;
constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::uint8_t kEndOfText = 0x1A;

// Where each field of the record lies, counted from the record's first byte.
namespace field {
// Each text field ends where the next field starts: 7 + 35 = 42, 42 + 20 = 62, 62 + 20 = 82, 82 +
// 8 = 90. The font name's 22 bytes from 106 end the record at 128.
constexpr std::size_t title = 7, author = 42, group = 62, date = 82, fileSize = 90;
constexpr std::size_t dataType = 94, fileType = 95, tInfo1 = 96, tInfo2 = 98;
constexpr std::size_t comments = 104, flags = 105, fontName = 106;
}  // namespace field

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view id) {
    return bytes.size() >= id.size() &&
           std::equal(id.begin(), id.end(), bytes.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// Text fields are padded with blanks, by some writers with NULs.
std::string text(std::span<const std::uint8_t> bytes) {
    std::string s(bytes.begin(), bytes.end());
    // A field of padding alone gives npos, and npos + 1 is 0, so the whole string goes. The set
    // needs its explicit length, or the NUL would end it.
    s.erase(s.find_last_not_of(std::string_view(" \0", 2)) + 1);
    return s;
}

// Low byte first: 50h 00h is 80. Both bytes must exist, as nothing is checked here.
std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Needs the whole 128 bytes; the comments stay empty for splitSauce to fill.
SauceRecord readRecord(std::span<const std::uint8_t> r) {
    SauceRecord s;
    s.title = text(r.subspan(field::title, 35));
    s.author = text(r.subspan(field::author, 20));
    s.group = text(r.subspan(field::group, 20));
    s.date = text(r.subspan(field::date, 8));
    s.dataType = r[field::dataType];
    s.fileType = r[field::fileType];
    s.tInfo1 = word(r, field::tInfo1);
    s.tInfo2 = word(r, field::tInfo2);
    s.flags = r[field::flags];
    s.fontName = text(r.subspan(field::fontName, 22));
    return s;
}

// A "SAUCE00" after the end of the art that does not end the file 128 bytes later is a record
// damaged in transfer; reading on would take its bytes for art or lose its colour mode.
void rejectMisplacedRecord(std::span<const std::uint8_t> file) {
    // Without a 1Ah the search range is empty, so the letters SAUCE00 in plain art are no error.
    auto end = std::find(file.begin(), file.end(), kEndOfText);
    auto sameByte = [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); };
    auto found = std::search(end, file.end(), kRecordId.begin(), kRecordId.end(), sameByte);
    if (found == file.end()) return;
    auto at = static_cast<std::size_t>(found - file.begin());
    auto rest = file.size() - at;
    if (rest < kRecordBytes) {
        throw InputError(at, "SAUCE record is cut short: " + std::to_string(rest) + " of " +
                                 std::to_string(kRecordBytes) + " bytes");
    }
    throw InputError(at + kRecordBytes, "SAUCE record is followed by " +
                                            std::to_string(rest - kRecordBytes) + " more bytes");
}

}  // namespace

SplitArt splitSauce(std::span<const std::uint8_t> file) {
    // The size comes first because last() must not ask for more bytes than there are.
    if (file.size() < kRecordBytes || !startsWith(file.last(kRecordBytes), kRecordId)) {
        rejectMisplacedRecord(file);
        return {file, std::nullopt};
    }
    const std::size_t recordAt = file.size() - kRecordBytes;
    SauceRecord sauce = readRecord(file.last(kRecordBytes));
    const std::size_t lines = file[recordAt + field::comments];
    if (lines == 0) return {file.first(recordAt), sauce};

    // With 2 lines the block is 5 + 2 * 64 = 133 bytes; a record at 1000 puts it at 867, its lines
    // at 872 and 936.
    const std::size_t blockBytes = kCommentId.size() + lines * kCommentBytes;
    // Checked before the subtraction below, which would otherwise wrap around, being unsigned.
    if (blockBytes > recordAt) {
        throw InputError(recordAt + field::comments,
                         "SAUCE record claims " + std::to_string(lines) + " comment lines (" +
                             std::to_string(blockBytes) + " bytes) but only " +
                             std::to_string(recordAt) + " bytes come before it");
    }
    const std::size_t blockAt = recordAt - blockBytes;
    if (!startsWith(file.subspan(blockAt), kCommentId)) {
        throw InputError(blockAt, "SAUCE record claims " + std::to_string(lines) +
                                      " comment lines but no COMNT block starts here");
    }
    for (std::size_t i = 0; i < lines; ++i) {
        auto at = blockAt + kCommentId.size() + i * kCommentBytes;
        sauce.comments.push_back(text(file.subspan(at, kCommentBytes)));
    }
    // The art is a view into `file`, whose bytes must outlive it; an end-of-text byte before the
    // block is still part of it.
    return {file.first(blockAt), sauce};
}

namespace {

// The caller makes sure that `at + size` lies inside `bytes`.
void putText(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view text,
             std::size_t size, char padding = ' ') {
    for (std::size_t i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : padding);
    }
}

void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::vector<std::uint8_t> sauceTrailer(const SauceRecord& sauce, std::uint32_t artBytes) {
    std::vector<std::uint8_t> trailer{kEndOfText};
    // The count is stored in one byte, so comments past the 255th are dropped.
    const std::size_t lines = std::min<std::size_t>(sauce.comments.size(), 255);
    if (lines > 0) {
        std::vector<std::uint8_t> block(kCommentId.size() + lines * kCommentBytes);
        putText(block, 0, kCommentId, kCommentId.size());
        for (std::size_t i = 0; i < lines; ++i) {
            putText(block, kCommentId.size() + i * kCommentBytes, sauce.comments[i], kCommentBytes);
        }
        trailer.insert(trailer.end(), block.begin(), block.end());
    }
    // Starts as zeros, so the bytes that no field below covers stay 0.
    std::vector<std::uint8_t> record(kRecordBytes, 0);
    putText(record, 0, kRecordId, kRecordId.size());
    putText(record, field::title, sauce.title, 35);
    putText(record, field::author, sauce.author, 20);
    putText(record, field::group, sauce.group, 20);
    putText(record, field::date, sauce.date, 8);
    for (std::size_t i = 0; i < 4; ++i) {
        // Low byte first: 1234h is stored as 34h 12h 00h 00h.
        record[field::fileSize + i] = static_cast<std::uint8_t>(artBytes >> (8 * i));
    }
    record[field::dataType] = sauce.dataType;
    record[field::fileType] = sauce.fileType;
    putWord(record, field::tInfo1, sauce.tInfo1);
    putWord(record, field::tInfo2, sauce.tInfo2);
    record[field::comments] = static_cast<std::uint8_t>(lines);
    record[field::flags] = sauce.flags;
    putText(record, field::fontName, sauce.fontName, 22, '\0');
    // The record goes last, since splitSauce looks for it in the final 128 bytes.
    trailer.insert(trailer.end(), record.begin(), record.end());
    return trailer;
}

}  // namespace briq::pic
