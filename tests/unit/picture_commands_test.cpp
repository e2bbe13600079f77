// briq-req-pic export, check and preview, run as the picture maker runs them: picture files
// in, art, images and findings out. The PNGs are decoded here by a small reader of our own
// (zlib inflate, PNG filters, palette), so the pixels can be held against the form's colours.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace briq {
namespace {

namespace fs = std::filesystem;

// --- a small PNG reader -----------------------------------------------------------------

class BitReader {
public:
    // Holds a reference to the caller's bytes and copies nothing, so the vector must outlive the
    // reader. inflateZlib keeps both for the length of its own call.
    explicit BitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    // Takes bits from the low end of each byte, and the first bit read becomes the lowest bit of
    // the result: from the byte 0x06, bits(3) gives 6. A count of 0 returns 0 without touching the
    // data, which the length and distance tables rely on for codes with no extra bits.
    unsigned bits(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            // Checked before each bit rather than once per call, so a field may end on the very
            // last bit of the data, and one that runs past it throws.
            if (at_ >= bytes_.size()) throw std::runtime_error("inflate: out of data");
            value |= static_cast<unsigned>((bytes_[at_] >> bit_) & 1) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++at_;
            }
        }
        return value;
    }
    // Drops what is left of a byte that has been partly read. On a byte boundary it does nothing,
    // so a whole unread byte is not lost.
    void alignToByte() {
        if (bit_ != 0) {
            bit_ = 0;
            ++at_;
        }
    }
    // Ignores bit_, so the reader must stand on a byte boundary: call alignToByte() first, as the
    // stored block does.
    std::uint8_t byte() {
        if (at_ >= bytes_.size()) throw std::runtime_error("inflate: out of data");
        return bytes_[at_++];
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    // at_ is the byte being read and bit_, from 0 to 7, the next bit in it. bits() moves on to the
    // next byte as soon as the eighth bit is taken, so bit_ is 0 exactly on a boundary.
    std::size_t at_ = 0;
    int bit_ = 0;
};

// A canonical Huffman code from its code lengths, decoded one bit at a time.
struct Huffman {
    // Sorts the symbols by code length and, within a length, by symbol number, which is the order
    // of canonical codes. Lengths {2, 1, 3, 3} give symbols {1, 0, 2, 3}, standing for the codes
    // 0, 10, 110 and 111. A length must lie between 0 and 15 to fit counts.
    explicit Huffman(const std::vector<int>& lengths) {
        for (int length : lengths) ++counts[static_cast<std::size_t>(length)];
        // Length 0 means that the symbol has no code. Left in, these symbols would push the first
        // slot for length 1 above 0 and shift the whole table.
        counts[0] = 0;
        std::array<int, 17> next{};
        // next[length] is the first slot in symbols for codes of that length: the number of
        // symbols with shorter codes. The loop below advances it as the slots fill.
        for (int length = 1; length <= 16; ++length)
            next[length] = next[length - 1] + counts[length - 1];
        // Sized for all symbols, coded or not. The slots past the coded ones stay 0 and are not
        // reached by decode(), which stays within counts.
        symbols.resize(lengths.size());
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] != 0)
                symbols[static_cast<std::size_t>(next[lengths[symbol]]++)] =
                    static_cast<int>(symbol);
        }
    }
    // Lengthens the code bit by bit until it falls among the codes of its length. With the lengths
    // {2, 1, 3, 3} and the bits 1, 1, 0, the code is 1 against first 0, then 3 against first 2,
    // then 6 against first 6, where index is 2, so the answer is symbols[2], which is 2.
    int decode(BitReader& in) const {
        int code = 0, first = 0, index = 0;
        for (int length = 1; length <= 15; ++length) {
            // Huffman codes arrive with their highest bit first, unlike the other fields of the
            // stream, so they are built up here one bit at a time and not fetched with a single
            // bits() call.
            code |= static_cast<int>(in.bits(1));
            const int count = counts[static_cast<std::size_t>(length)];
            if (code - first < count)
                return symbols[static_cast<std::size_t>(index + code - first)];
            // Steps past the codes of this length: index moves to the first symbol of the next
            // length, and first becomes the lowest code of that length, one bit longer.
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        // Fifteen bits is the longest code deflate allows, so no match by now means that the data
        // is damaged or the code has a gap.
        throw std::runtime_error("inflate: bad code");
    }
    // counts[n] is the number of symbols whose code is n bits long, and symbols lists them
    // shortest code first. decode() needs nothing else, since canonical codes follow from the
    // counts.
    std::array<int, 16> counts{};
    std::vector<int> symbols;
};

// Decodes the symbols of one compressed block and appends to out, which also holds the earlier
// blocks: a distance may reach back into them, so out must not be emptied between blocks.
void inflateBlock(BitReader& in, std::vector<std::uint8_t>& out, const Huffman& literals,
                  const Huffman& distances) {
    // Base values and extra bit counts, indexed by symbol - 257 for lengths and by the code itself
    // for distances. Length symbol 266 is entry 9: 13 plus one extra bit, so 13 or 14. Distance
    // code 4 is 5 plus one extra bit, so 5 or 6.
    static const int kLengthBase[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int kDistanceBase[] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
        const int symbol = literals.decode(in);
        if (symbol < 256) {
            out.push_back(static_cast<std::uint8_t>(symbol));
            continue;
        }
        // Symbol 256 ends the block. Symbols below it are plain bytes and those above it start a
        // copy.
        if (symbol == 256) return;
        // The order of the reads is fixed by the format: length symbol, its extra bits, distance
        // code, its extra bits. Each read moves the shared BitReader, so none of them can be
        // swapped.
        const int length =
            kLengthBase[symbol - 257] + static_cast<int>(in.bits(kLengthExtra[symbol - 257]));
        const int code = distances.decode(in);
        const int distance = kDistanceBase[code] + static_cast<int>(in.bits(kDistanceExtra[code]));
        // A copy may start at the first byte written but not before it. The check comes before the
        // copy, which indexes out without one of its own.
        if (distance > static_cast<int>(out.size()))
            throw std::runtime_error("inflate: bad distance");
        // Copies one byte at a time because the source may overlap what is being written: distance
        // 1 and length 5 repeat the last byte five times. Since out grows by one with each step,
        // the same distance moves the source along as well.
        for (int i = 0; i < length; ++i)
            out.push_back(out[out.size() - static_cast<std::size_t>(distance)]);
    }
}

// Undoes a whole zlib stream, block by block. Bit position and output carry over from block to
// block, since a block may begin in the middle of a byte. The checksum after the last block is
// left unread.
std::vector<std::uint8_t> inflateZlib(const std::vector<std::uint8_t>& data) {
    BitReader in(data);
    in.bits(16);  // the zlib header
    std::vector<std::uint8_t> out;
    // The flag is read at the head of a block and tested after its body, so the block marked as
    // last is still decoded.
    for (bool last = false; !last;) {
        last = in.bits(1) == 1;
        const unsigned type = in.bits(2);
        if (type == 0) {
            // A stored block's length field begins at the next byte boundary, so the rest of the
            // current byte is padding.
            in.alignToByte();
            const unsigned length = in.byte() | (in.byte() << 8);
            // These two bytes repeat the length with its bits inverted. They are skipped without
            // being compared.
            in.byte();
            in.byte();
            for (unsigned i = 0; i < length; ++i) out.push_back(in.byte());
        } else if (type == 1) {
            // The fixed code, which the stream does not carry: 8 bits for symbols 0 to 143 and 280
            // to 287, 9 for 144 to 255 and 7 for 256 to 279. All 288 must be present for the codes
            // to come out right, and distances take 5 bits each.
            std::vector<int> lengths(288, 8);
            for (int s = 144; s < 256; ++s) lengths[static_cast<std::size_t>(s)] = 9;
            for (int s = 256; s < 280; ++s) lengths[static_cast<std::size_t>(s)] = 7;
            inflateBlock(in, out, Huffman(lengths), Huffman(std::vector<int>(30, 5)));
        } else if (type == 2) {
            // A block with its own codes. First come three counts, stored less their minimum, then
            // the lengths of a small code, and in that code the lengths of the two real ones.
            const int literalCount = static_cast<int>(in.bits(5)) + 257;
            const int distanceCount = static_cast<int>(in.bits(5)) + 1;
            const int codeCount = static_cast<int>(in.bits(4)) + 4;
            // The order in which the 3-bit lengths are sent. The stream may stop after the first
            // codeCount of them, and the entries not sent keep the length 0, meaning unused.
            static const int kOrder[] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                         11, 4,  12, 3, 13, 2, 14, 1, 15};
            std::vector<int> codeLengths(19, 0);
            for (int i = 0; i < codeCount; ++i)
                codeLengths[static_cast<std::size_t>(kOrder[i])] = static_cast<int>(in.bits(3));
            const Huffman lengthCode(codeLengths);
            // Literal and distance lengths are read into one list because a repeat may run from
            // the first set into the second. They are split at literalCount only once the list is
            // complete.
            std::vector<int> lengths;
            while (static_cast<int>(lengths.size()) < literalCount + distanceCount) {
                const int symbol = lengthCode.decode(in);
                if (symbol < 16) {
                    lengths.push_back(symbol);
                } else if (symbol == 16) {
                    // Symbol 16 repeats the last length 3 to 6 times. The value is copied out
                    // first, as the insert may move the vector's storage.
                    const int previous = lengths.back();
                    lengths.insert(lengths.end(), 3 + in.bits(2), previous);
                } else {
                    // Symbol 17 stands for 3 to 10 zeros and symbol 18 for 11 to 138, so long runs
                    // of unused symbols stay short in the stream.
                    lengths.insert(lengths.end(), symbol == 17 ? 3 + in.bits(3) : 11 + in.bits(7),
                                   0);
                }
            }
            inflateBlock(in, out,
                         Huffman(std::vector<int>(lengths.begin(), lengths.begin() + literalCount)),
                         Huffman(std::vector<int>(lengths.begin() + literalCount, lengths.end())));
        } else {
            throw std::runtime_error("inflate: bad block type");
        }
    }
    return out;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
    // Columns and rows count from 0 and pixels are stored row by row. Nothing checks the bounds,
    // and an x past the width would land in the next row.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// PNG stores its numbers with the highest byte first: 00 00 02 80 is 640. The caller must see to
// it that four bytes follow at.
std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

// Picks whichever of left, above and upper left lies nearest to left + above - upper left. For 50,
// 60 and 40 the estimate is 70, the differences are 20, 10 and 30, and the answer is 60. On a tie
// left goes before above and above before upper left, as the PNG format requires; another order
// would spoil the pixels that follow.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Palette images only, of any bit depth, as libansilove writes them.
Image decodePng(const std::vector<std::uint8_t>& png) {
    if (png.size() < 8 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G')
        throw std::runtime_error("not a PNG");
    Image image;
    int depth = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> compressed;
    // The chunks start after the 8-byte signature. Each is a 4-byte length, a 4-byte type, the
    // data and a 4-byte checksum, and the loop ends when no room is left for another length and
    // type.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::size_t data = at + 8;
        if (type == "IHDR") {
            image.width = static_cast<int>(bigEndian(png, data));
            image.height = static_cast<int>(bigEndian(png, data + 4));
            depth = png[data + 8];
            // Colour type 3 is the palette kind. Refusing the others lets the code below treat a
            // pixel as one index of at most 8 bits.
            if (png[data + 9] != 3) throw std::runtime_error("not a palette image");
        } else if (type == "PLTE") {
            for (std::size_t i = 0; i + 2 < length; i += 3)
                palette.push_back(static_cast<std::uint32_t>(
                    png[data + i] << 16 | png[data + i + 1] << 8 | png[data + i + 2]));
        } else if (type == "IDAT") {
            // The image data may be split over several IDAT chunks at any byte, so the pieces are
            // joined before inflating: together they form one zlib stream.
            compressed.insert(compressed.end(), png.begin() + static_cast<std::ptrdiff_t>(data),
                              png.begin() + static_cast<std::ptrdiff_t>(data + length));
        }
        // Moves past the data and the checksum, which is not verified. Chunks of a type not
        // handled above are passed over in the same way.
        at = data + length + 4;
    }
    const std::vector<std::uint8_t> raw = inflateZlib(compressed);
    // Bytes in a packed row, rounded up: 640 pixels of 4 bits take 320 bytes, and 3 pixels of 1
    // bit still take one.
    const std::size_t stride =
        (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(depth) + 7) / 8;
    // The row above the first one counts as all zeros, which is what the filters expect there.
    std::vector<std::uint8_t> previous(stride, 0), row(stride);
    for (int y = 0; y < image.height; ++y) {
        // A filter byte stands before each row, hence stride + 1. The reads go through at(), so
        // inflated data that is too short throws.
        const std::size_t start = static_cast<std::size_t>(y) * (stride + 1);
        const int filter = raw.at(start);
        for (std::size_t i = 0; i < stride; ++i) {
            const int x = raw.at(start + 1 + i);
            // Left, above and upper left of the byte being restored. Filters work on bytes, not
            // pixels, and with a palette the left neighbour is one byte back at any depth. The
            // values used are the restored ones, so the bytes must be handled in order.
            const int a = i > 0 ? row[i - 1] : 0, b = previous[i], c = i > 0 ? previous[i - 1] : 0;
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paeth(a, b, c)
                                                : 0;
            // The sum wraps at 256 as the format has it: 250 plus a prediction of 10 gives 4.
            row[i] = static_cast<std::uint8_t>(x + predicted);
        }
        for (int x = 0; x < image.width; ++x) {
            // The leftmost pixel sits in the highest bits of its byte. At depth 4, pixel 2 starts
            // at bit 8 and is byte 1 shifted right by 4, and pixel 3 starts at bit 12 and is byte
            // 1 not shifted.
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(depth);
            const int index =
                (row[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) & ((1 << depth) - 1);
            image.pixels.push_back(palette.at(static_cast<std::size_t>(index)));
        }
        previous = row;
    }
    return image;
}

// --- running the tool -------------------------------------------------------------------

// The form's colours, 8 bits a primary.
constexpr std::array<std::uint32_t, 16> kFormColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison and not as an error here.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The mark FD, then the segment B800, the offset 0000 and the length 0FA0, which is 4000, each
// with the low byte first. The explicit count of 7 is needed because the literal would otherwise
// end at its first NUL.
const std::string kFullScreenHeader("\xFD\x00\xB8\x00\x00\xA0\x0F", 7);

// A full-screen picture from its 2000 cells: blanks in 7 on 0 unless set.
struct Picture {
    // Two bytes a cell, the character and then its attribute, so 2000 cells make 4000 bytes.
    std::string body = [] {
        std::string b;
        for (int i = 0; i < 2000; ++i) b += " \x07";
        return b;
    }();
    // Rows and columns count from 1, as on the screen: row 2, column 3 is byte 164 and row 25,
    // column 80 is byte 3998. The position is not checked, so callers must stay on the page.
    void set(int row, int column, char character, std::uint8_t attribute) {
        auto at = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
        body[at] = character;
        body[at + 1] = static_cast<char>(attribute);
    }
    // Text that runs past column 80 goes on in column 1 of the next row, since set() works out one
    // running position.
    void write(int row, int column, const std::string& text, std::uint8_t attribute = 0x07) {
        for (std::size_t k = 0; k < text.size(); ++k)
            set(row, column + static_cast<int>(k), text[k], attribute);
    }
    std::string file() const { return kFullScreenHeader + body; }
};

struct ToolRun {
    // Stays -1 when the tool did not exit by itself, for example when a signal ended it, so it
    // cannot be taken for an exit status.
    int status = -1;
    std::string output;
    std::string errors;
};

class PictureCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so it needs a string of our own to change,
        // and dir_ is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "picture-commands-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path path(const std::string& name) const { return dir_ / name; }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // Runs the tool from inside the test's directory, so arguments can use bare file names and
    // messages show them that way. Arguments go to the shell as they are, split at blanks.
    ToolRun run(const std::string& arguments) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        std::string command = std::string("cd '") + dir_.string() + "' && '" + BRIQ_PIC_BINARY +
                              "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() +
                              "'";
        int status = std::system(command.c_str());
        ToolRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
        // The captured output lies in the same directory as the pictures. It is removed before
        // returning, so that names() lists just what the test and the tool have put there.
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    Image png(const std::string& name) const {
        std::string bytes = readFile(path(name));
        return decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            found.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to be compared
        // with a fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
};

// Every character and every attribute somewhere, except the characters that ANSI art takes
// for controls.
Picture everyCellKind(bool forAnsi) {
    Picture picture;
    for (int i = 0; i < 2000; ++i) {
        // 2000 cells run through the 256 characters more than seven times, so the rows blanked
        // below take none of them out of the picture.
        auto character = static_cast<std::uint8_t>(i % 256);
        if (forAnsi && (character == 0x07 || character == 0x09 || character == 0x0A ||
                        character == 0x0D || character == 0x1A || character == 0x1B))
            character = 'x';
        // 7 and 256 share no factor, so i * 7 reaches every attribute within 256 cells: 0, 7, 14
        // and so on to 252, then 3.
        picture.set(i / 80 + 1, i % 80 + 1, static_cast<char>(character),
                    static_cast<std::uint8_t>((i * 7) % 256));
    }
    picture.write(25, 70, "          ");         // a row that ends before column 80
    picture.write(12, 1, std::string(80, ' '));  // an empty row in between
    return picture;
}

TEST_F(PictureCommands, ArtRoundTripsGiveTheSamePicture) {
    for (const char* art : {"out.bin", "out.ans"}) {
        SCOPED_TRACE(art);
        // The characters that art takes for controls are left out for out.ans alone, since export
        // changes them there and the picture could not come back the same.
        for (const std::string& picture : {readFile(BRIQ_SHIPPED_PICTURE),
                                           everyCellKind(std::string(art) == "out.ans").file()}) {
            put("in.dat", picture);
            ToolRun exported = run(std::string("export in.dat -o ") + art);
            ASSERT_EQ(exported.status, 0) << exported.errors;
            EXPECT_EQ(exported.errors, "");
            ToolRun imported = run(std::string("import ") + art + " -o back.dat");
            ASSERT_EQ(imported.status, 0) << imported.errors;
            EXPECT_EQ(imported.errors, "");
            // Whole files are compared, so the 7-byte header that import writes has to match as
            // well as the cells.
            EXPECT_TRUE(readFile(path("back.dat")) == picture);
        }
    }
}

TEST_F(PictureCommands, BinaryExportIsTheBodyWithASauceRecord) {
    Picture picture = everyCellKind(false);
    put("in.dat", picture.file());
    ASSERT_EQ(run("export in.dat -o out.bin").status, 0);
    const std::string bin = readFile(path("out.bin"));
    // The body, one end-of-file character and a SAUCE record of 128 bytes. The 7-byte picture
    // header is not carried over.
    ASSERT_EQ(bin.size(), 4000u + 1 + 128);
    EXPECT_TRUE(bin.substr(0, 4000) == picture.body);
    EXPECT_EQ(bin[4000], '\x1a');
    const std::string record = bin.substr(4001);
    EXPECT_EQ(record.substr(0, 7), "SAUCE00");
    EXPECT_EQ(record[94], 5) << "binary text";
    EXPECT_EQ(record[95], 40) << "80 columns, halved";
    EXPECT_EQ(record[105], 0) << "blink, not iCE colours";
    EXPECT_EQ(record.substr(90, 4), std::string("\xA0\x0F\0\0", 4)) << "the art's size";
}

TEST_F(PictureCommands, AnsiExportWritesControlCharactersAsLookAlikes) {
    Picture picture;
    // The literals are split because b and c are hex digits: written in one piece, \x1b would
    // swallow the b that follows.
    picture.write(1, 1,
                  "a\x1b"
                  "b\x0d"
                  "c\x1a");
    put("in.dat", picture.file());
    ToolRun result = run("export in.dat -o out.ans");
    ASSERT_EQ(result.status, 0);
    EXPECT_NE(result.errors.find("out.ans: warning: 3 cells hold a character that ANSI art takes"),
              std::string::npos)
        << result.errors;
    // The way back shows which characters were put in: 1B became 11, 0D became 0E and 1A became
    // 10, while the letters between them kept their places.
    ASSERT_EQ(run("import out.ans -o back.dat").status, 0);
    Picture expected;
    expected.write(1, 1,
                   "a\x11"
                   "b\x0e"
                   "c\x10");
    EXPECT_TRUE(readFile(path("back.dat")) == expected.file());
}

TEST_F(PictureCommands, PngShowsEachCellInTheFormsColours) {
    Picture picture;
    for (int colour = 0; colour < 16; ++colour) {
        // A full block shows nothing but its foreground and a blank nothing but its background, so
        // one pixel is enough to tell the colour. Backgrounds stop at 7 because the attribute's
        // top bit means blinking.
        picture.set(1, colour + 1, '\xDB', static_cast<std::uint8_t>(colour));  // full block
        if (colour < 8) picture.set(2, colour + 1, ' ', static_cast<std::uint8_t>(colour << 4));
    }
    picture.set(2, 9, ' ', 0xC0);      // blinking, on red: drawn as shown, on red
    picture.set(2, 10, '\xDB', 0x8E);  // blinking yellow
    picture.set(25, 80, '\xDB', 0x0C);
    put("in.dat", picture.file());
    ToolRun result = run("export in.dat -o out.png");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Image image = png("out.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    // A cell is 8 by 16 pixels, which makes 640 by 400 for 80 columns and 25 rows. The default
    // offset is near the middle of the cell; 7 and 15 give its last corner, which for row 25,
    // column 80 is pixel 639, 399.
    auto cellPixel = [&](int row, int column, int dx = 3, int dy = 7) {
        return image.at((column - 1) * 8 + dx, (row - 1) * 16 + dy);
    };
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(cellPixel(1, colour + 1), kFormColours[colour]);
        EXPECT_EQ(cellPixel(1, colour + 1, 7, 15), kFormColours[colour]);
        if (colour < 8) {
            EXPECT_EQ(cellPixel(2, colour + 1), kFormColours[colour]);
        }
    }
    // 0xC0 is the blink bit plus background 4. Reading the bit as brightness would give colour 12
    // here.
    EXPECT_EQ(cellPixel(2, 9), kFormColours[4]);
    EXPECT_EQ(cellPixel(2, 10), kFormColours[14]);
    EXPECT_EQ(cellPixel(25, 80, 7, 15), kFormColours[12]);
    EXPECT_EQ(cellPixel(3, 1), kFormColours[0]);
}

TEST_F(PictureCommands, ExportTakesThePageAsTheFormLoadsIt) {
    // Aimed at B000:8000, the same place as B800:0000; 5 trailing bytes are never read.
    std::string file("\xFD\x00\xB0\x00\x80\xA0\x0F", 7);
    Picture picture;
    picture.write(3, 4, "same", 0x1E);
    put("in.dat", file + picture.body + "extra");
    ASSERT_EQ(run("export in.dat -o out.bin").status, 0);
    EXPECT_TRUE(readFile(path("out.bin")).substr(0, 4000) == picture.body);

    // Half a page, 2000 bytes from offset 2000: the top half stays blank, and that is told.
    put("half.dat", std::string("\xFD\x00\xB8\xD0\x07\xD0\x07", 7) + picture.body.substr(0, 2000));
    // A short page is a warning and not an error: the status is 0 and the file is written. Offset
    // and length are both 07D0, which is 2000.
    ToolRun half = run("export half.dat -o half.bin");
    ASSERT_EQ(half.status, 0);
    EXPECT_NE(half.errors.find("warning: only 2000 of the page's 4000 bytes"), std::string::npos);
    EXPECT_TRUE(readFile(path("half.bin")).substr(0, 4000) ==
                Picture().body.substr(0, 2000) + picture.body.substr(0, 2000));
}

struct BadInputCase {
    const char* name;
    std::string arguments;
    std::string file;       // in.dat, or the answers for preview
    const char* complaint;  // after "briq-req-pic: "
};

TEST_F(PictureCommands, BadInputsAreToldAndNothingIsWritten) {
    const std::string good = Picture().file();
    const std::vector<BadInputCase> cases = {
        {"export_header_cut_short", "export in.dat -o out.bin", std::string("\xFD\x00\xB8", 3),
         "in.dat, byte 3: the picture file is cut short: 3 of the header's 7 bytes"},
        {"export_empty", "export in.dat -o out.png", "",
         "in.dat, byte 0: the picture file is cut short"},
        {"export_body_cut_short", "export in.dat -o out.ans", good.substr(0, 1007),
         "in.dat, byte 1007: the picture's body is cut short: 1000 of 4000 bytes"},
        {"preview_body_cut_short", "preview in.dat -o out.png", good.substr(0, 11),
         "in.dat, byte 11: the picture's body is cut short: 4 of 4000 bytes"},
        {"preview_answer_with_a_comma", "preview good.dat -o out.png --answers in.dat",
         "Mira\r\n555, 0123\r\n", "in.dat, byte 6, line 2: the form would ask again"},
        {"preview_too_many_answers", "preview good.dat -o out.png --answers in.dat",
         std::string(15, '\n'), "in.dat, byte 14, line 15: the form asks only 14 questions"},
        {"preview_control_character", "preview good.dat -o out.png --answers in.dat", "a\tb",
         "in.dat, byte 0, line 1: a control character"},
        {"check_header_cut_short", "check in.dat", "\xFD",
         "in.dat, byte 1: the picture file is cut short"},
    };
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an emptied directory, so a file left by an earlier one cannot hide
        // or cause a failure in the list of names below.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        put("good.dat", good);
        put("in.dat", c.file);
        ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(std::string("briq-req-pic: ") + c.complaint),
                  std::string::npos)
            << result.errors;
        EXPECT_EQ(names(), (std::vector<std::string>{"good.dat", "in.dat"}));
    }
}

TEST_F(PictureCommands, RefusesWrongArguments) {
    // None of these files exists, so the complaint about the arguments has to come before one
    // about a missing file. Status 2 sets it apart from the 1 given for bad input.
    for (const char* arguments :
         {"export", "export a.dat", "export a.dat -o out.gif", "export a.dat -o x --format jpg",
          "check", "check a b", "preview a.dat", "preview -o x.png", "import a.xb --format gif"}) {
        SCOPED_TRACE(arguments);
        ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.errors.find("usage:"), std::string::npos) << result.errors;
    }
}

TEST_F(PictureCommands, CheckTellsWhatTheFormWritesOver) {
    // Marks set close to what the form writes, yet outside it, so that a check reaching too far
    // would report them.
    Picture clean;
    clean.write(1, 1, "title row", 0x1F);
    clean.write(5, 1, "Artist", 0x0B);
    clean.write(5, 55, "right of a typical answer");
    clean.write(23, 1, "\xAF", 0x0E);  // columns 1 and 2 of the prompt line stay
    clean.write(23, 78, "|||");
    clean.write(20, 78, "|");
    put("clean.dat", clean.file());
    ToolRun quiet = run("check clean.dat");
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output, "clean.dat: the form writes over nothing drawn\n");

    // Built on the clean picture, so the findings come from the five additions alone. They are
    // expected in row order, with neighbouring cells joined: the two blanks inside "credits  line"
    // do not split columns 3 to 15.
    Picture busy = clean;
    busy.write(23, 10, "Prompt: here");
    busy.write(6, 20, "x");
    busy.write(7, 54, " ", 0x10);  // a blank on blue shows
    busy.write(16, 3, "comments");
    busy.write(25, 3, "credits  line");
    put("busy.dat", busy.file());
    ToolRun loud = run("check busy.dat");
    EXPECT_EQ(loud.status, 1);
    EXPECT_EQ(loud.output,
              "busy.dat: row 6, column 20: \"x\" is written over by an answer\n"
              "busy.dat: row 7, column 54: \" \" is written over by an answer\n"
              "busy.dat: row 16, columns 3-10: \"comments\" is written over by a comment line\n"
              "busy.dat: row 23, columns 10-21: \"Prompt: here\" is written over by the prompts"
              " and their erasing\n"
              "busy.dat: row 25, columns 3-15: \"credits  line\" is written over by the"
              " function-key line when Ctrl-T is pressed\n");
}

TEST_F(PictureCommands, CheckTellsAHeaderThatAimsOutsideThePage) {
    const std::string body = Picture().body;
    struct HeaderCase {
        const char* name;
        std::string header;
        std::size_t bodyBytes;
        const char* finding;
    };
    // The offset 0BB8 is 3000, so 4000 bytes end at 7000 and 3000 lie past the page's 4000. The
    // length 0140 is 320, two rows of 160 bytes.
    const std::vector<HeaderCase> cases = {
        {"wholly_outside", std::string("\xFD\x00\xB0\x00\x00\xA0\x0F", 7), 4000,
         "the header aims the body at B0000H (segment B000H, offset 0000H), wholly outside"},
        {"partly_outside", std::string("\xFD\x00\xB8\xB8\x0B\xA0\x0F", 7), 4000,
         "(segment B800H, offset 0BB8H): 3000 of its bytes fall outside the page"},
        {"cut_short", kFullScreenHeader, 100,
         "the file holds 100 of the 4000 body bytes its header gives"},
        {"empty_body", std::string("\xFD\x00\xB8\x00\x00\x00\x00", 7), 0,
         "the body is empty: the form asks its questions over a blank page"},
        {"part_of_the_page", std::string("\xFD\x00\xB8\x00\x00\x40\x01", 7), 320,
         "the body covers 320 of the page's 4000 bytes"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        put("in.dat", c.header + body.substr(0, c.bodyBytes));
        ToolRun result = run("check in.dat");
        // Findings about the header go to the standard output with status 1, like cells written
        // over.
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.output.find(c.finding), std::string::npos) << result.output;
    }
}

TEST_F(PictureCommands, PreviewShowsTheFormAtTheFirstQuestionAndAfterTheLastAnswer) {
    Picture picture;
    for (int row = 1; row <= 25; ++row) picture.write(row, 1, "\xDB\xDB", 0x09);  // a blue edge
    picture.write(23, 3, std::string(78, '\xDB'), 0x04);  // red under the whole prompt line
    put("in.dat", picture.file());
    std::string answers;
    // Answer i is i full blocks long, so its last cell shows which answer stands in a field: the
    // ninth, starting at column 15, ends at 23, and the fourteenth, starting at column 3, ends at
    // 16.
    for (int i = 1; i <= 14; ++i)
        answers += std::string(static_cast<std::size_t>(i), '\xDB') + "\n";
    put("answers.txt", answers);
    ToolRun result = run("preview in.dat -o form.png --answers answers.txt");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(names(), (std::vector<std::string>{"answers.txt", "form.png", "in.dat"}));

    const Image image = png("form.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, (25 + 1 + 25) * 16) << "two screens and a rule between them";
    // The second screen starts 26 rows down, after 25 rows and the rule: its row 23 is image row
    // 49, counted from 1.
    auto pixel = [&](int screen, int row, int column) {
        return image.at((column - 1) * 8 + 3, ((screen == 1 ? 0 : 26) + row - 1) * 16 + 7);
    };
    for (int screen = 1; screen <= 2; ++screen) {
        SCOPED_TRACE(screen);
        EXPECT_EQ(pixel(screen, 10, 1), kFormColours[9]) << "the picture";
        EXPECT_EQ(pixel(screen, 23, 78), kFormColours[4]) << "never written by the form";
        EXPECT_EQ(pixel(screen, 23, 80), kFormColours[4]);
    }
    // The first prompt in 15 on 0 over the red; its 16 leading blanks black it out.
    EXPECT_EQ(pixel(1, 23, 10), kFormColours[0]);
    EXPECT_EQ(pixel(1, 23, 61), kFormColours[4]) << "right of prompt 1";
    EXPECT_EQ(pixel(1, 5, 15), kFormColours[0]) << "no answer yet";
    // After the last answer: the answers in 7 on 0, the comments in 15 on 0, prompt 10 shown.
    EXPECT_EQ(pixel(2, 5, 15), kFormColours[7]);
    EXPECT_EQ(pixel(2, 13, 23), kFormColours[7]) << "the ninth answer, 9 blocks";
    EXPECT_EQ(pixel(2, 13, 24), kFormColours[0]);
    EXPECT_EQ(pixel(2, 16, 3), kFormColours[15]);
    EXPECT_EQ(pixel(2, 20, 16), kFormColours[15]) << "the last answer, typed, not yet accepted";
    EXPECT_EQ(pixel(2, 20, 17), kFormColours[0]);
    EXPECT_EQ(pixel(2, 23, 76), kFormColours[0]) << "erased by the blanks before questions 3 to 9";
    // The last column erased. Column 78, tested in the loop above, is still red on both screens.
    EXPECT_EQ(pixel(2, 23, 77), kFormColours[0]);
}

TEST_F(PictureCommands, PreviewWithoutAnswersTypesSampleOnes) {
    put("in.dat", Picture().file());
    ToolRun result = run("preview in.dat -o form.png");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Image image = png("form.png");
    ASSERT_EQ(image.height, 51 * 16);
    // Some of the first answer's glyph at row 5, column 15 of the second screen is grey.
    bool grey = false;
    // The sample text is not fixed here, so the whole cell is searched for one grey pixel. The
    // cell begins at pixel 112 across and 480 down, which is column 15 of row 5 below the first
    // screen and the rule.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            grey = grey || image.at(14 * 8 + x, (26 + 4) * 16 + y) == kFormColours[7];
    EXPECT_TRUE(grey);
}

}  // namespace
}  // namespace briq
