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
#include "support/TempDir.h"

using host::DecodedImage;
using host::DecodeImage;
using host::PixelFormat;
using namespace image_files;

namespace {

// A 2 x 2 BMP; rows given top first. height < 0 stores them top-down.
Bytes MakeBmp(int bits, int height, const std::vector<std::uint32_t>& topFirst)
{
    const int bytesPerPixel = bits / 8;
    const int rowBytes = (2 * bytesPerPixel + 3) & ~3;
    Bytes b(54 + rowBytes * 2, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, 2);
    Put32(b, 22, std::uint32_t(height));
    b[26] = 1;
    b[28] = std::uint8_t(bits);
    for (int row = 0; row < 2; ++row) {
        const int fileRow = height > 0 ? 1 - row : row;
        for (int x = 0; x < 2; ++x) {
            const std::uint32_t p = topFirst[row * 2 + x];
            std::memcpy(&b[54 + fileRow * rowBytes + x * bytesPerPixel], &p, bytesPerPixel);
        }
    }
    return b;
}

// A 2 x 2 uncompressed 32-bit TGA; rows given top first.
Bytes MakeTga(bool topDown, const std::vector<std::uint32_t>& topFirst)
{
    Bytes b(18, 0);
    b[2] = 2;  // uncompressed true colour
    b[12] = 2;
    b[14] = 2;
    b[16] = 32;
    b[17] = std::uint8_t(8 | (topDown ? 0x20 : 0));
    for (int fileRow = 0; fileRow < 2; ++fileRow) {
        const int row = topDown ? fileRow : 1 - fileRow;
        for (int x = 0; x < 2; ++x)
            for (int i = 0; i < 4; ++i)
                b.push_back(std::uint8_t(topFirst[row * 2 + x] >> (8 * i)));
    }
    return b;
}


DecodedImage Decode(const Bytes& file)
{
    DecodedImage decoded;
    EXPECT_EQ(host::kImageOk, DecodeImage(file.data(), file.size(), decoded));
    return decoded;
}

} // namespace

TEST(ImageDecoder, PngKeepsSizeAndEveryPixelAndPadsToPowersOfTwo)
{
    const host::Image source = Gradient(300, 200);
    const DecodedImage decoded = Decode(EncodePng(source));
    ASSERT_EQ(300, decoded.image.width);
    ASSERT_EQ(200, decoded.image.height);
    EXPECT_EQ(PixelFormat::A8R8G8B8, decoded.fileFormat);
    EXPECT_EQ(source.pixels, decoded.image.pixels);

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
    for (auto& p : source.pixels)
        p |= 0xFF000000u;
    const DecodedImage decoded = Decode(EncodeJpeg(source));
    ASSERT_EQ(32, decoded.image.width);
    ASSERT_EQ(24, decoded.image.height);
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
        EXPECT_EQ(c.pixels, decoded.image.pixels);
    }
}

TEST(ImageDecoder, TgaRowsAndAlphaFollowTheOriginBit)
{
    const std::vector<std::uint32_t> pixels = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x40FFFFFF};
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-left origin" : "bottom-left origin");
        const DecodedImage decoded = Decode(MakeTga(topDown, pixels));
        EXPECT_EQ(pixels, decoded.image.pixels);
    }
}

TEST(ImageDecoder, Dxt1BlockDecodesToItsColoursAndTransparentMode)
{
    // Endpoints pure red and pure blue; texel i uses index i % 4.
    const Bytes fourColour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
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
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0x00FFFFFFu | std::uint32_t(i * 17) << 24, decoded.image.At(i % 4, i / 4)) << i;

    // Alpha endpoints 255 and 0; texels use indices 0, 1, 2, 7, then 0.
    Bytes dxt5 = {255, 0, 0x88, 0x0E, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), white.begin(), white.end());
    decoded = Decode(MakeDds(4, 4, 0x4, kDxt5, 0, 0, 0, 0, 0, dxt5));
    EXPECT_EQ(PixelFormat::Dxt5, decoded.fileFormat);
    EXPECT_EQ(255u, decoded.image.At(0, 0) >> 24);
    EXPECT_EQ(0u, decoded.image.At(1, 0) >> 24);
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
        for (std::size_t keep : {std::size_t(1), std::size_t(10), file.size() / 2, file.size() - 16}) {
            SCOPED_TRACE(testing::Message() << "first byte " << int(file[0]) << ", kept " << keep);
            DecodedImage decoded;
            EXPECT_EQ(host::kImageInvalidData, DecodeImage(file.data(), keep, decoded));
            EXPECT_TRUE(decoded.image.pixels.empty());
        }
    }
    DecodedImage decoded;
    EXPECT_EQ(host::kImageInvalidData, DecodeImage("not a picture at all", 20, decoded));
    EXPECT_EQ(host::kImageInvalidData, DecodeImage(nullptr, 0, decoded));
}

TEST(ImageDecoder, OversizedPicturesAreRefused)
{
    const Bytes huge = MakeDds(host::kMaxImageSide + 1, 4, 0x4, kDxt1, 0, 0, 0, 0, 0, Bytes(8 * 4096, 0));
    DecodedImage decoded;
    EXPECT_EQ(host::kImageInvalidData, DecodeImage(huge.data(), huge.size(), decoded));
}

TEST(ImageSurface, PowersOfTwoRoundUp)
{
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
    EXPECT_EQ(opaque, Decode(file).image.pixels);

    TempDir folder;
    const std::string path = folder.Path() + "/shot000.bmp";
    ASSERT_TRUE(host::SaveBmp(path, pixels.data(), 3, 2, 4));
    std::string saved;
    ASSERT_TRUE(host::ReadFile(path, saved));
    EXPECT_EQ(std::string(file.begin(), file.end()), saved);
    EXPECT_FALSE(host::SaveBmp(folder.Path() + "/missing/shot.bmp", pixels.data(), 3, 2, 4));
}
