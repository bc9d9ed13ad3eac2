// DDS files: the top level of DXT1 to DXT5 block-compressed surfaces and of
// uncompressed RGB, luminance and alpha surfaces described by bit masks.
#include <cstring>

#include "host/ByteOrder.h"
#include "host/ImageFormats.h"

namespace host {
namespace {

constexpr std::size_t kHeaderSize = 128;  // signature and header
constexpr long long kMostDdsPixelsPerByte = 2;  // DXT1: eight bytes per 4 x 4 block

// Pixel-format flags of the header.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kFourCC = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(ReadLittleEndian(p, 4));
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// The four colours of a DXT colour block; `allowTransparent` is DXT1's mode
// where the first endpoint not above the second selects black transparent.
void BlockColours(const std::uint8_t* block, bool allowTransparent, std::uint32_t colours[4])
{
    const unsigned c0 = static_cast<unsigned>(ReadLittleEndian(block, 2));
    const unsigned c1 = static_cast<unsigned>(ReadLittleEndian(block + 2, 2));
    unsigned r[4], g[4], b[4];
    const unsigned c[2] = {c0, c1};
    for (int i = 0; i < 2; ++i) {
        const unsigned r5 = c[i] >> 11 & 31, g6 = c[i] >> 5 & 63, b5 = c[i] & 31;
        r[i] = r5 << 3 | r5 >> 2;
        g[i] = g6 << 2 | g6 >> 4;
        b[i] = b5 << 3 | b5 >> 2;
    }
    colours[0] = Argb(255, r[0], g[0], b[0]);
    colours[1] = Argb(255, r[1], g[1], b[1]);
    if (c0 > c1 || !allowTransparent) {
        colours[2] = Argb(255, (2 * r[0] + r[1]) / 3, (2 * g[0] + g[1]) / 3, (2 * b[0] + b[1]) / 3);
        colours[3] = Argb(255, (r[0] + 2 * r[1]) / 3, (g[0] + 2 * g[1]) / 3, (b[0] + 2 * b[1]) / 3);
    } else {
        colours[2] = Argb(255, (r[0] + r[1]) / 2, (g[0] + g[1]) / 2, (b[0] + b[1]) / 2);
        colours[3] = 0;
    }
}

// Decodes one 4x4 block into texel[16] (row-major).
void DecodeBlock(std::uint32_t fourCC, const std::uint8_t* block, std::uint32_t texel[16])
{
    const bool dxt1 = fourCC == FourCC('D', 'X', 'T', '1');
    const std::uint8_t* colourBlock = dxt1 ? block : block + 8;
    std::uint32_t colours[4];
    BlockColours(colourBlock, dxt1, colours);
    const std::uint32_t indices = ReadU32(colourBlock + 4);
    for (int i = 0; i < 16; ++i)
        texel[i] = colours[indices >> (2 * i) & 3];
    if (dxt1)
        return;

    std::uint32_t alpha[16];
    if (fourCC == FourCC('D', 'X', 'T', '2') || fourCC == FourCC('D', 'X', 'T', '3')) {
        for (int i = 0; i < 16; ++i)
            alpha[i] = (block[i / 2] >> (4 * (i & 1)) & 15) * 17;
    } else {
        const unsigned a0 = block[0], a1 = block[1];
        unsigned levels[8] = {a0, a1};
        if (a0 > a1) {
            for (int i = 1; i < 7; ++i)
                levels[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        } else {
            for (int i = 1; i < 5; ++i)
                levels[i + 1] = ((5 - i) * a0 + i * a1) / 5;
            levels[6] = 0;
            levels[7] = 255;
        }
        const std::uint64_t bits = ReadLittleEndian(block + 2, 6);
        for (int i = 0; i < 16; ++i)
            alpha[i] = levels[bits >> (3 * i) & 7];
    }
    for (int i = 0; i < 16; ++i)
        texel[i] = (texel[i] & 0x00FFFFFFu) | alpha[i] << 24;
}

bool DecodeCompressed(std::uint32_t fourCC, const std::uint8_t* data, std::size_t size, Image& out)
{
    const std::size_t blockBytes = fourCC == FourCC('D', 'X', 'T', '1') ? 8 : 16;
    const std::size_t blocksX = (std::size_t(out.width) + 3) / 4, blocksY = (std::size_t(out.height) + 3) / 4;
    if (size < blocksX * blocksY * blockBytes)
        return false;
    out.pixels.resize(std::size_t(out.width) * out.height);
    std::uint32_t texel[16];
    for (std::size_t by = 0; by < blocksY; ++by) {
        for (std::size_t bx = 0; bx < blocksX; ++bx) {
            DecodeBlock(fourCC, data + (by * blocksX + bx) * blockBytes, texel);
            for (std::size_t y = 0; y < 4 && by * 4 + y < std::size_t(out.height); ++y)
                for (std::size_t x = 0; x < 4 && bx * 4 + x < std::size_t(out.width); ++x)
                    out.pixels[(by * 4 + y) * out.width + bx * 4 + x] = texel[y * 4 + x];
        }
    }
    return true;
}

// One channel of a masked pixel, scaled to 0..255.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (!mask)
            return;
        while (!(mask >> shift & 1))
            ++shift;
        max = mask >> shift;
    }
    std::uint32_t Read(std::uint32_t value, std::uint32_t absent) const
    {
        if (!mask)
            return absent;
        const std::uint64_t v = (value & mask) >> shift;
        return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
    }
};

bool DecodeMasked(const std::uint8_t* header, const std::uint8_t* data, std::size_t size, Image& out)
{
    const std::uint32_t flags = ReadU32(header + 80);
    const std::uint32_t bits = ReadU32(header + 88);
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const std::size_t bytesPerPixel = bits / 8;
    if (size / bytesPerPixel / out.width < std::size_t(out.height))
        return false;
    const bool hasAlpha = flags & (kAlphaPixels | kAlphaOnly);
    const Channel red(flags & (kRgb | kLuminance) ? ReadU32(header + 92) : 0);
    const Channel green(flags & kRgb ? ReadU32(header + 96) : 0);
    const Channel blue(flags & kRgb ? ReadU32(header + 100) : 0);
    const Channel alpha(hasAlpha ? ReadU32(header + 104) : 0);
    const bool luminance = flags & kLuminance;
    out.pixels.resize(std::size_t(out.width) * out.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const std::uint32_t value =
            static_cast<std::uint32_t>(ReadLittleEndian(data + i * bytesPerPixel, static_cast<int>(bytesPerPixel)));
        const std::uint32_t r = red.Read(value, 0);
        out.pixels[i] = Argb(alpha.Read(value, 255), r, luminance ? r : green.Read(value, 0),
                             luminance ? r : blue.Read(value, 0));
    }
    return true;
}

// The texture format of an uncompressed surface, Unknown when it has none.
PixelFormat MaskedFormat(const std::uint8_t* header)
{
    const std::uint32_t flags = ReadU32(header + 80);
    if (!(flags & kRgb))
        return PixelFormat::Unknown;
    const std::uint32_t bits = ReadU32(header + 88), r = ReadU32(header + 92), g = ReadU32(header + 96),
                        b = ReadU32(header + 100), a = flags & kAlphaPixels ? ReadU32(header + 104) : 0;
    struct Known { std::uint32_t bits, r, g, b, a; PixelFormat format; };
    static const Known known[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, PixelFormat::A8R8G8B8},
        {32, 0xFF0000, 0xFF00, 0xFF, 0, PixelFormat::X8R8G8B8},
        {16, 0xF800, 0x7E0, 0x1F, 0, PixelFormat::R5G6B5},
        {16, 0x7C00, 0x3E0, 0x1F, 0, PixelFormat::X1R5G5B5},
        {16, 0x7C00, 0x3E0, 0x1F, 0x8000, PixelFormat::A1R5G5B5},
        {16, 0xF00, 0xF0, 0xF, 0xF000, PixelFormat::A4R4G4B4},
    };
    for (const Known& k : known)
        if (k.bits == bits && k.r == r && k.g == g && k.b == b && k.a == a)
            return k.format;
    return PixelFormat::Unknown;
}

} // namespace

bool DecodeDds(const std::uint8_t* data, std::size_t size, DecodedImage& out)
{
    if (size < kHeaderSize || ReadU32(data + 4) != 124)
        return false;
    const std::uint8_t* header = data;
    const std::uint32_t height = ReadU32(header + 12), width = ReadU32(header + 16);
    if (!IsAcceptableImageSize(width, height, size, kMostDdsPixelsPerByte))
        return false;
    out.image.width = static_cast<int>(width);
    out.image.height = static_cast<int>(height);
    const std::uint8_t* pixels = data + kHeaderSize;
    const std::size_t pixelBytes = size - kHeaderSize;
    const std::uint32_t flags = ReadU32(header + 80);

    if (flags & kFourCC) {
        struct Compressed { std::uint32_t fourCC; PixelFormat format; };
        static const Compressed compressed[] = {
            {FourCC('D', 'X', 'T', '1'), PixelFormat::Dxt1}, {FourCC('D', 'X', 'T', '2'), PixelFormat::Dxt2},
            {FourCC('D', 'X', 'T', '3'), PixelFormat::Dxt3}, {FourCC('D', 'X', 'T', '4'), PixelFormat::Dxt4},
            {FourCC('D', 'X', 'T', '5'), PixelFormat::Dxt5},
        };
        const std::uint32_t fourCC = ReadU32(header + 84);
        for (const Compressed& c : compressed) {
            if (c.fourCC == fourCC) {
                out.fileFormat = c.format;
                return DecodeCompressed(fourCC, pixels, pixelBytes, out.image);
            }
        }
        return false;
    }
    if (!(flags & (kRgb | kLuminance | kAlphaOnly)))
        return false;
    out.fileFormat = MaskedFormat(header);
    return DecodeMasked(header, pixels, pixelBytes, out.image);
}

} // namespace host
