// Decoding of every image file family into ARGB pixels, from files the tests
// build in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/BmpWriter.h"
#include "host/FileSystem.h"
#include "host/ImageDecoder.h"
#include "host/ImageSurface.h"
#include "support/ImageFiles.h"
#include "support/OtherTools.h"
#include "support/TempDir.h"

using host::DecodedImage;
using host::DecodeImage;
using host::PixelFormat;
using namespace image_files;

namespace {

// A 2 x 2 BMP; rows given top first. height < 0 stores them top-down.
Bytes MakeBmp(int bits, int height, const std::vector<std::uint32_t>& topFirst)
{
    // With 24 bits this gives 3 bytes per pixel; with 32 bits it gives 4.
    const int bytesPerPixel = bits / 8;
    // Rounds each two-pixel row up to a multiple of four bytes. For 24 bits, 6 bytes become 8; for
    // 32 bits, 8 stay 8.
    const int rowBytes = (2 * bytesPerPixel + 3) & ~3;
    // 54 bytes of file and info header come before the rows. A 24-bit file is therefore 54 + 2 * 8
    // = 70 bytes long.
    Bytes b(54 + rowBytes * 2, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Header fields go in by offset: file size at 2, pixel offset at 10, info header size at 14,
    // width at 18, signed height at 22, planes at 26 and bits per pixel at 28.
    Put32(b, 2, std::uint32_t(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, 2);
    Put32(b, 22, std::uint32_t(height));
    b[26] = 1;
    b[28] = std::uint8_t(bits);
    for (int row = 0; row < 2; ++row) {
        // A positive height means the rows are stored bottom-up, so picture row 0 goes to file row
        // 1. A negative height keeps them in picture order.
        const int fileRow = height > 0 ? 1 - row : row;
        for (int x = 0; x < 2; ++x) {
            const std::uint32_t p = topFirst[row * 2 + x];
            // Copies the low bytesPerPixel bytes of the value. On a little-endian host that is
            // blue, green, red and then alpha, so 24 bits leave alpha out.
            std::memcpy(&b[54 + fileRow * rowBytes + x * bytesPerPixel], &p, bytesPerPixel);
        }
    }
    return b;
}

// A 2 x 2 32-bit TGA; rows given top first, left pixel first. Stored
// uncompressed, or run-length encoded with one raw packet per row.
Bytes MakeTga(bool topDown, const std::vector<std::uint32_t>& topFirst, bool rightToLeft = false,
              bool runLength = false)
{
    // An 18-byte header with no image ID or colour map, so the pixels follow it directly.
    Bytes b(18, 0);
    b[2] = runLength ? 10 : 2;  // true colour
    // Width 2 goes at offset 12, height 2 at offset 14 and 32 bits per pixel at offset 16.
    b[12] = 2;
    b[14] = 2;
    b[16] = 32;
    // The descriptor holds 8 alpha bits. 0x20 marks a top-left origin and 0x10 marks rows stored
    // right to left.
    b[17] = std::uint8_t(8 | (topDown ? 0x20 : 0) | (rightToLeft ? 0x10 : 0));
    for (int fileRow = 0; fileRow < 2; ++fileRow) {
        // With a bottom-left origin, file row 0 holds picture row 1.
        const int row = topDown ? fileRow : 1 - fileRow;
        if (runLength)
            b.push_back(1);  // a raw packet of two pixels
        for (int fileX = 0; fileX < 2; ++fileX) {
            // A right-to-left row writes the right pixel first.
            const int x = rightToLeft ? 1 - fileX : fileX;
            // Each pixel is written low byte first: blue, green, red, then alpha.
            for (int i = 0; i < 4; ++i)
                b.push_back(std::uint8_t(topFirst[row * 2 + x] >> (8 * i)));
        }
    }
    return b;
}

// A BMP with a 40-byte info header, a colour table and the given pixel data.
Bytes MakeBmpWithTable(int width, int height, int bits, std::uint32_t compression,
                       const std::vector<std::uint32_t>& table, const Bytes& data)
{
    // The pixel data starts after the 54 header bytes and 4 bytes per table entry, so a table of
    // four puts it at offset 70.
    const std::size_t offset = 54 + 4 * table.size();
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The header stores the total size, the data offset, the compression at 30, the data size at
    // 34 and the count of table colours at 46. The height stays positive, so rows are bottom-up.
    Put32(b, 2, std::uint32_t(offset + data.size()));
    Put32(b, 10, std::uint32_t(offset));
    Put32(b, 14, 40);
    Put32(b, 18, std::uint32_t(width));
    Put32(b, 22, std::uint32_t(height));
    b[26] = 1;
    b[28] = std::uint8_t(bits);
    Put32(b, 30, compression);
    Put32(b, 34, std::uint32_t(data.size()));
    Put32(b, 46, std::uint32_t(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i)
        Put32(b, 54 + 4 * i, table[i] & 0xFFFFFF);  // B, G, R and a zero byte
    b.insert(b.end(), data.begin(), data.end());
    return b;
}


// Uses EXPECT rather than ASSERT, so a failed decode is reported and whatever was decoded is still
// returned to the caller.
DecodedImage Decode(const Bytes& file)
{
    DecodedImage decoded;
    EXPECT_EQ(host::kImageOk, DecodeImage(file.data(), file.size(), decoded));
    return decoded;
}

} // namespace

TEST(ImageDecoder, PngKeepsSizeAndEveryPixelAndPadsToPowersOfTwo)
{
    // 300 x 200 is not a power of two on either side, so the padding below must round 300 up to
    // 512 and 200 up to 256.
    const host::Image source = Gradient(300, 200);
    const DecodedImage decoded = Decode(EncodePng(source));
    ASSERT_EQ(300, decoded.image.width);
    ASSERT_EQ(200, decoded.image.height);
    EXPECT_EQ(PixelFormat::A8R8G8B8, decoded.fileFormat);
    EXPECT_EQ(source.pixels, decoded.image.pixels);

    // The padded surface keeps every pixel at its own coordinates and fills the added columns and
    // rows with zero.
    const host::Image surface = host::PadToPowerOfTwo(decoded.image);
    ASSERT_EQ(512, surface.width);
    ASSERT_EQ(256, surface.height);
    EXPECT_EQ(source.At(299, 199), surface.At(299, 199));
    EXPECT_EQ(source.At(0, 0), surface.At(0, 0));
    EXPECT_EQ(0u, surface.At(300, 0));    // right of the picture
    EXPECT_EQ(0u, surface.At(0, 200));    // below it
    EXPECT_EQ(0u, surface.At(511, 255));
}

TEST(ImageDecoder, JpegIsOpaqueAndCloseToTheSource)
{
    host::Image source = Gradient(32, 24);
    // JPEG holds no alpha, so the source is made opaque before it is compared with the decoded
    // pixels.
    for (auto& p : source.pixels)
        p |= 0xFF000000u;
    const DecodedImage decoded = Decode(EncodeJpeg(source));
    ASSERT_EQ(32, decoded.image.width);
    ASSERT_EQ(24, decoded.image.height);
    // Tracks the largest difference in the blue, green and red channels of any pixel; a lossy
    // encoding gets a tolerance of 24.
    int worst = 0;
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        EXPECT_EQ(0xFFu, decoded.image.pixels[i] >> 24);
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(int(source.pixels[i] >> shift & 0xFF) -
                                             int(decoded.image.pixels[i] >> shift & 0xFF)));
    }
    EXPECT_LE(worst, 24);
}

TEST(ImageDecoder, BmpRowsComeOutTopFirstWhicheverWayTheyAreStored)
{
    const std::vector<std::uint32_t> opaque = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const std::vector<std::uint32_t> translucent = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x40FFFFFF};
    struct Case { const char* name; int bits; int height; const std::vector<std::uint32_t>& pixels; };
    const Case cases[] = {
        {"24-bit bottom-up", 24, 2, opaque},
        {"24-bit top-down", 24, -2, opaque},
        {"32-bit with alpha, bottom-up", 32, 2, translucent},
        {"32-bit with alpha, top-down", 32, -2, translucent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> stored = c.pixels;
        const DecodedImage decoded = Decode(MakeBmp(c.bits, c.height, stored));
        ASSERT_EQ(2, decoded.image.width);
        ASSERT_EQ(2, decoded.image.height);
        // The 24-bit cases use fully opaque pixels, because their alpha byte is never stored and
        // the decoder must supply 0xFF. The 32-bit cases must keep every alpha, including colour
        // under zero alpha.
        EXPECT_EQ(c.pixels, decoded.image.pixels);
    }
}

TEST(ImageDecoder, TgaRowsAndAlphaFollowTheOriginBit)
{
    // One pixel has zero alpha over a nonzero colour, and the exact comparison requires that
    // colour to come back unchanged.
    const std::vector<std::uint32_t> pixels = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x40FFFFFF};
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-left origin" : "bottom-left origin");
        const DecodedImage decoded = Decode(MakeTga(topDown, pixels));
        EXPECT_EQ(pixels, decoded.image.pixels);
    }
}

TEST(ImageDecoder, TgaRowsStoredRightToLeftAreMirrored)
{
    const std::vector<std::uint32_t> pixels = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x40FFFFFF};
    for (bool topDown : {false, true}) {
        for (bool runLength : {false, true}) {
            SCOPED_TRACE(testing::Message() << (topDown ? "top" : "bottom") << (runLength ? ", runs" : ", raw"));
            // Both pixel orders must decode to the same picture, with raw and with run-length
            // data.
            EXPECT_EQ(pixels, Decode(MakeTga(topDown, pixels, true, runLength)).image.pixels);
            EXPECT_EQ(pixels, Decode(MakeTga(topDown, pixels, false, runLength)).image.pixels);
        }
    }
}

TEST(ImageDecoder, RunLengthBmpsDecode)
{
    const std::vector<std::uint32_t> table = {0xFF000000, 0xFF2040C0, 0xFFFFFF00, 0xFF0080FF};
    struct Case {
        const char* name;
        int bits;
        std::uint32_t compression;
        Bytes data;  // bottom row first
    };
    const Case cases[] = {
        // Bottom row: a run of four, alternating colours 1 and 2. Top row: an
        // absolute run of three (3, 1, 2) padded to a word, then a run of one
        // of colour 0.
        {"RLE4", 4, 2, {4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 1, 0x00, 0, 1}},
        {"RLE8", 8, 1, {2, 1, 2, 2, 0, 0, 0, 3, 3, 1, 2, 0, 1, 0, 0, 1}},
    };
    // Decoded pixels list the top row first, so the second row of each data array comes out first.
    const std::vector<std::uint32_t> expected4 = {table[3], table[1], table[2], table[0],
                                                  table[1], table[2], table[1], table[2]};
    const std::vector<std::uint32_t> expected8 = {table[3], table[1], table[2], table[0],
                                                  table[1], table[1], table[2], table[2]};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 4 x 2 picture over the four-colour table, with rows stored bottom-up.
        const DecodedImage decoded = Decode(MakeBmpWithTable(4, 2, c.bits, c.compression, table, c.data));
        ASSERT_EQ(4, decoded.image.width);
        ASSERT_EQ(2, decoded.image.height);
        EXPECT_EQ(c.bits == 4 ? expected4 : expected8, decoded.image.pixels);
    }
}

TEST(ImageDecoder, BmpsWithAColourTableBeforeTrueColourPixelsDecode)
{
    // The table lists colours the picture uses most, for 256-colour
    // displays; the pixels hold their colours themselves.
    const std::vector<std::uint32_t> table = {0x112233, 0x445566};
    // Two 3-byte pixels make 6 bytes, and each row is padded to 8.
    const Bytes pixels24 = {0x30, 0x20, 0x10, 0x7F, 0xFE, 0x01, 0, 0,   // bottom row, padded
                            0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0, 0};  // top row
    const Bytes pixels16 = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F};  // 5-5-5: red, green; blue, white
    DecodedImage decoded = Decode(MakeBmpWithTable(2, 2, 24, 0, table, pixels24));
    // Expected pixels list the top row first, so the second half of each data array comes out
    // first. The colour table plays no part at these depths.
    EXPECT_EQ((std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFF102030, 0xFF01FE7F}), decoded.image.pixels);
    decoded = Decode(MakeBmpWithTable(2, 2, 16, 0, table, pixels16));
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}), decoded.image.pixels);
}

TEST(ImageDecoder, Dxt1BlockDecodesToItsColoursAndTransparentMode)
{
    // Endpoints pure red and pure blue; texel i uses index i % 4.
    const Bytes fourColour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    // A single 4 x 4 block of DXT1 data.
    DecodedImage decoded = Decode(MakeDds(4, 4, 0x4, kDxt1, 0, 0, 0, 0, 0, fourColour));
    EXPECT_EQ(PixelFormat::Dxt1, decoded.fileFormat);
    EXPECT_EQ(0xFFFF0000u, decoded.image.At(0, 0));
    EXPECT_EQ(0xFF0000FFu, decoded.image.At(1, 0));
    EXPECT_EQ(0xFFAA0055u, decoded.image.At(2, 0));  // two thirds red
    EXPECT_EQ(0xFF5500AAu, decoded.image.At(3, 0));
    EXPECT_EQ(0xFFFF0000u, decoded.image.At(0, 3));

    // First endpoint not above the second: index 2 is the midpoint, 3 transparent black.
    const Bytes threeColour = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    decoded = Decode(MakeDds(4, 4, 0x4, kDxt1, 0, 0, 0, 0, 0, threeColour));
    EXPECT_EQ(0xFF7F007Fu, decoded.image.At(2, 1));
    EXPECT_EQ(0x00000000u, decoded.image.At(3, 1));
}

TEST(ImageDecoder, Dxt3AndDxt5CarryTheirAlpha)
{
    const Bytes white = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};  // every texel the first endpoint
    Bytes dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};  // texel i has alpha i * 17
    dxt3.insert(dxt3.end(), white.begin(), white.end());
    DecodedImage decoded = Decode(MakeDds(4, 4, 0x4, kDxt3, 0, 0, 0, 0, 0, dxt3));
    EXPECT_EQ(PixelFormat::Dxt3, decoded.fileFormat);
    // Four-bit alpha is scaled by 17, so index 15 gives 15 * 17 = 255 and index 0 gives 0.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0x00FFFFFFu | std::uint32_t(i * 17) << 24, decoded.image.At(i % 4, i / 4)) << i;

    // Alpha endpoints 255 and 0; texels use indices 0, 1, 2, 7, then 0.
    Bytes dxt5 = {255, 0, 0x88, 0x0E, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), white.begin(), white.end());
    decoded = Decode(MakeDds(4, 4, 0x4, kDxt5, 0, 0, 0, 0, 0, dxt5));
    EXPECT_EQ(PixelFormat::Dxt5, decoded.fileFormat);
    EXPECT_EQ(255u, decoded.image.At(0, 0) >> 24);
    EXPECT_EQ(0u, decoded.image.At(1, 0) >> 24);
    // With a first endpoint of 255 above a second of 0, index 2 interpolates (6 * 255 + 0) / 7 =
    // 218. Index 7 gives 255 / 7 = 36.
    EXPECT_EQ((6u * 255 + 0) / 7, decoded.image.At(2, 0) >> 24);
    EXPECT_EQ((1u * 255) / 7, decoded.image.At(3, 0) >> 24);
}

TEST(ImageDecoder, UncompressedDdsFormsAndTheirTextureFormats)
{
    struct Case {
        const char* name;
        std::uint32_t flags, bits, r, g, b, a;
        Bytes pixel;
        std::uint32_t expected;
        PixelFormat format;
    };
    const Case cases[] = {
        {"A8R8G8B8", 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, {0x33, 0x22, 0x11, 0x80}, 0x80112233, PixelFormat::A8R8G8B8},
        {"X8R8G8B8", 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, {0x33, 0x22, 0x11, 0x00}, 0xFF112233, PixelFormat::X8R8G8B8},
        {"R5G6B5", 0x40, 16, 0xF800, 0x7E0, 0x1F, 0, {0x00, 0xF8}, 0xFFFF0000, PixelFormat::R5G6B5},
        {"A1R5G5B5", 0x41, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, {0x1F, 0x00}, 0x000000FF, PixelFormat::A1R5G5B5},
        {"A4R4G4B4", 0x41, 16, 0xF00, 0xF0, 0xF, 0xF000, {0x0F, 0x8F}, 0x88FF00FF, PixelFormat::A4R4G4B4},
        {"R8G8B8 has no texture form", 0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0, {0x33, 0x22, 0x11}, 0xFF112233, PixelFormat::Unknown},
        {"L8 has no texture form", 0x20000, 8, 0xFF, 0, 0, 0, {0x40}, 0xFF404040, PixelFormat::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 1 x 1 file whose flags and masks describe its one pixel. Layouts that match no texture
        // format report Unknown but still decode to ARGB.
        const DecodedImage decoded = Decode(MakeDds(1, 1, c.flags, 0, c.bits, c.r, c.g, c.b, c.a, c.pixel));
        EXPECT_EQ(c.format, decoded.fileFormat);
        ASSERT_EQ(1u, decoded.image.pixels.size());
        EXPECT_EQ(c.expected, decoded.image.pixels[0]);
    }
}

TEST(ImageDecoder, CorruptAndTruncatedFilesFailCleanly)
{
    const host::Image picture = Gradient(20, 10);
    const Bytes dxt1 = MakeDds(8, 8, 0x4, kDxt1, 0, 0, 0, 0, 0, Bytes(32, 0x55));
    const Bytes files[] = {EncodePng(picture), EncodeJpeg(picture), MakeBmp(24, 2, {1, 2, 3, 4}),
                           MakeTga(false, {1, 2, 3, 4}), dxt1};
    for (const Bytes& file : files) {
        // Keeps 1 byte, 10 bytes, half the file and all but the last 16 bytes. Every such cut must
        // fail as invalid data and leave the pixels empty.
        for (std::size_t keep : {std::size_t(1), std::size_t(10), file.size() / 2, file.size() - 16}) {
            SCOPED_TRACE(testing::Message() << "first byte " << int(file[0]) << ", kept " << keep);
            DecodedImage decoded;
            EXPECT_EQ(host::kImageInvalidData, DecodeImage(file.data(), keep, decoded));
            EXPECT_TRUE(decoded.image.pixels.empty());
        }
    }
    DecodedImage decoded;
    EXPECT_EQ(host::kImageInvalidData, DecodeImage("not a picture at all", 20, decoded));
    // A null pointer with zero length is also invalid data, not a crash.
    EXPECT_EQ(host::kImageInvalidData, DecodeImage(nullptr, 0, decoded));
}

TEST(ImageDecoder, OversizedPicturesAreRefused)
{
    // A width of one past the limit needs ceil(4097 / 4) = 1025 blocks of 8 bytes, which is 8200
    // bytes. The 32768 given are more than enough, so the refusal comes from the size limit and
    // not from short data.
    const Bytes huge = MakeDds(host::kMaxImageSide + 1, 4, 0x4, kDxt1, 0, 0, 0, 0, 0, Bytes(8 * 4096, 0));
    DecodedImage decoded;
    EXPECT_EQ(host::kImageInvalidData, DecodeImage(huge.data(), huge.size(), decoded));
}

namespace {

// Pictures written by ImageMagick from a 16-bit source whose samples are
// byte pairs (0x4040), so that any way of making 8 bits of them agrees.
class ImagesFromOtherToolsTest : public testing::Test {
protected:
    void SetUp() override { REQUIRE_TOOL("convert"); }

    // The picture as a 16-bit PAM file (grey when every pixel is an opaque
    // grey, without alpha when every pixel is opaque).
    std::string Source(const std::vector<std::uint32_t>& argb)
    {
        // Grey requires every pixel to be opaque with equal red, green and blue. These flags
        // choose the PAM depth: 1 for grey, 3 for opaque colour and 4 with alpha.
        bool grey = true, opaque = true;
        for (std::uint32_t p : argb) {
            opaque = opaque && p >> 24 == 0xFF;
            grey = grey && (p >> 16 & 0xFF) == (p >> 8 & 0xFF) && (p >> 8 & 0xFF) == (p & 0xFF);
        }
        grey = grey && opaque;
        const int depth = grey ? 1 : opaque ? 3 : 4;
        std::string text = "P7\nWIDTH 3\nHEIGHT 2\nDEPTH " + std::to_string(depth) + "\nMAXVAL 65535\nTUPLTYPE " +
                           (grey ? "GRAYSCALE" : opaque ? "RGB" : "RGB_ALPHA") + "\nENDHDR\n";
        for (std::uint32_t p : argb) {
            // Red, green, blue and alpha sit at these shifts. A grey picture writes only the blue
            // sample, i = 2, which equals the others.
            const int shifts[] = {16, 8, 0, 24};
            for (int i = grey ? 2 : 0; i < (grey ? 3 : depth); ++i)
                text.append(2, char(p >> shifts[i] & 0xFF));
        }
        return folder.Put("source.pam", text);
    }

    // The pixels of the file ImageMagick writes from the picture with the
    // given options and output name.
    std::vector<std::uint32_t> Converted(const std::vector<std::uint32_t>& argb, std::vector<std::string> options)
    {
        // The output name is whatever follows the colon of the last option, so "PNG64:a.png" gives
        // "a.png". With no colour, npos + 1 is 0 and the whole option is kept.
        const std::string output = options.back().substr(options.back().find(':') + 1);
        // The tool name and source file go in front of the case's options.
        options.insert(options.begin(), {"convert", Source(argb)});
        EXPECT_EQ(0, RunTool(options, folder.Path()));
        std::string bytes;
        EXPECT_TRUE(host::ReadFile(folder.Path() + "/" + output, bytes));
        DecodedImage decoded;
        EXPECT_EQ(host::kImageOk, DecodeImage(bytes.data(), bytes.size(), decoded));
        EXPECT_EQ(3, decoded.image.width);
        EXPECT_EQ(2, decoded.image.height);
        return decoded.image.pixels;
    }

    TempDir folder;
};

// kTranslucent mixes opaque, half, zero and partial alpha. kCutOut has one fully transparent black
// pixel for the palette case.
const std::vector<std::uint32_t> kTranslucent = {0xFF102030, 0x80804000, 0x00FFFFFF,
                                                 0xFF01FE7F, 0xFF000000, 0x33C01122};
const std::vector<std::uint32_t> kOpaque = {0xFF102030, 0xFF804000, 0xFFFFFFFF,
                                            0xFF01FE7F, 0xFF000000, 0xFFC01122};
const std::vector<std::uint32_t> kGrey = {0xFF000000, 0xFF404040, 0xFF808080,
                                          0xFFC0C0C0, 0xFFFFFFFF, 0xFF101010};
const std::vector<std::uint32_t> kCutOut = {0xFF102030, 0xFF804000, 0x00000000,
                                            0xFF01FE7F, 0xFF000000, 0xFFC01122};

struct ToolCase {
    const char* name;
    const std::vector<std::uint32_t>& picture;
    std::vector<std::string> options;
};

}  // namespace

TEST_F(ImagesFromOtherToolsTest, PngSamplesAreTakenAsStored)
{
    // Each case must decode to exactly the picture it was made from, whatever its bit depth,
    // interlacing or colour chunks.
    const ToolCase cases[] = {
        {"16-bit RGBA interlaced", kTranslucent, {"-define", "png:bit-depth=16", "-interlace", "PNG", "PNG64:a.png"}},
        {"16-bit RGB", kOpaque, {"-define", "png:bit-depth=16", "PNG48:b.png"}},
        {"16-bit grey", kGrey, {"-define", "png:bit-depth=16", "PNG:c.png"}},
        {"16-bit grey interlaced", kGrey, {"-define", "png:bit-depth=16", "-interlace", "PNG", "PNG:d.png"}},
        // Without colour information (no gAMA, cHRM, sRGB or iCCP chunk).
        {"16-bit RGBA interlaced, bare", kTranslucent,
         {"-define", "png:bit-depth=16", "-define", "png:exclude-chunk=all", "-interlace", "PNG", "PNG64:h.png"}},
        {"16-bit grey, bare", kGrey, {"-define", "png:bit-depth=16", "-define", "png:exclude-chunk=all", "PNG:i.png"}},
        {"8-bit RGBA, bare", kTranslucent, {"-depth", "8", "-define", "png:exclude-chunk=all", "PNG32:j.png"}},
        {"8-bit RGBA interlaced", kTranslucent, {"-depth", "8", "-interlace", "PNG", "PNG32:e.png"}},
        {"8-bit grey", kGrey, {"-depth", "8", "PNG:f.png"}},
        {"palette with a transparent colour", kCutOut, {"PNG8:g.png"}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.picture, Converted(c.picture, c.options));
    }
}

TEST_F(ImagesFromOtherToolsTest, BmpAndTgaFilesDecodeToTheirPicture)
{
    const ToolCase cases[] = {
        {"RLE8 BMP", kOpaque, {"-type", "Palette", "-compress", "RLE", "BMP3:a.bmp"}},
        {"4-bit BMP", kOpaque, {"-type", "Palette", "BMP3:b.bmp"}},
        {"24-bit BMP", kOpaque, {"-depth", "8", "BMP3:c.bmp"}},
        {"32-bit BMP with alpha", kTranslucent, {"-depth", "8", "BMP:d.bmp"}},
        // ImageMagick stores TGA rows top first whatever orientation it
        // marks, so only the top-left one says where its rows are.
        {"TGA", kTranslucent, {"-depth", "8", "-orient", "TopLeft", "TGA:e.tga"}},
        {"run-length TGA", kTranslucent, {"-depth", "8", "-orient", "TopLeft", "-compress", "RLE", "TGA:f.tga"}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.picture, Converted(c.picture, c.options));
    }
}

TEST(ImageSurface, PowersOfTwoRoundUp)
{
    // A value that is already a power of two comes back unchanged, as do 256 and 1.
    EXPECT_EQ(512, host::NextPowerOfTwo(300));
    EXPECT_EQ(256, host::NextPowerOfTwo(256));
    EXPECT_EQ(1, host::NextPowerOfTwo(1));
}

TEST(BmpWriter, WrittenFileReadsBackAsTheOpaquePicture)
{
    // Width 3 makes every row need padding; the pitch skips a column.
    const std::vector<std::uint32_t> pixels = {0x10FF0000, 0xFF00FF00, 0x800000FF, 0xDEADBEEF,
                                               0x00123456, 0xFF654321, 0xFFFFFFFF, 0xCAFEBABE};
    const Bytes file = host::EncodeBmp(pixels.data(), 3, 2, 4);
    EXPECT_EQ(54u + 2 * 12, file.size());
    const std::vector<std::uint32_t> opaque = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                               0xFF123456, 0xFF654321, 0xFFFFFFFF};
    // Alpha is not written, so the file reads back with every pixel opaque and the colours kept.
    EXPECT_EQ(opaque, Decode(file).image.pixels);

    TempDir folder;
    const std::string path = folder.Path() + "/shot000.bmp";
    // SaveBmp must write exactly the bytes EncodeBmp returns, and must report failure when the
    // folder does not exist.
    ASSERT_TRUE(host::SaveBmp(path, pixels.data(), 3, 2, 4));
    std::string saved;
    ASSERT_TRUE(host::ReadFile(path, saved));
    EXPECT_EQ(std::string(file.begin(), file.end()), saved);
    EXPECT_FALSE(host::SaveBmp(folder.Path() + "/missing/shot.bmp", pixels.data(), 3, 2, 4));
}
