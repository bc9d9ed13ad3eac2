// BMP/DIB and TGA files through stb_image, compiled here with only those two
// decoders and with private linkage so it cannot clash with another copy.
// The BMPs stb_image refuses (run-length encoded, or with a colour table
// before 16-, 24- or 32-bit pixels) go to SDL's reader, and TGAs stored right
// to left are mirrored here, since stb_image reads every row left to right.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/ImageFormats.h"

static_assert(STBI_MAX_DIMENSIONS == host::kMaxImageSide, "stb limit follows the decoder limit");

namespace host {
namespace {

// Run-length TGA packs at most 128 pixels into two bytes; BMP without runs
// at most eight into one.
constexpr long long kMostStbPixelsPerByte = 128;

// Feeds stb from memory through its reading callbacks, so that a request for
// bytes past the end (a truncated file, which stb would fill with zeros) is
// noticed.
struct Reader
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    bool overrun = false;

    static int Read(void* user, char* out, int count)
    {
        auto* r = static_cast<Reader*>(user);
        if (r->position >= r->size) {
            r->overrun = true;
            return 0;
        }
        const std::size_t n = std::min(r->size - r->position, static_cast<std::size_t>(count));
        std::memcpy(out, r->data + r->position, n);
        r->position += n;
        return static_cast<int>(n);
    }
    static void Skip(void* user, int count)
    {
        auto* r = static_cast<Reader*>(user);
        if (count < 0) {
            r->position -= std::min(r->position, static_cast<std::size_t>(-static_cast<long long>(count)));
            return;
        }
        r->position += static_cast<std::size_t>(count);
        if (r->position > r->size) {
            r->position = r->size;
            r->overrun = true;
        }
    }
    static int AtEnd(void* user)
    {
        auto* r = static_cast<Reader*>(user);
        return r->position >= r->size;
    }
};

bool IsBmp(const std::uint8_t* data, std::size_t size)
{
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// The TGA header's image descriptor byte and its bit for pixels stored right
// to left.
constexpr std::size_t kTgaDescriptor = 17;
constexpr std::uint8_t kTgaRightToLeft = 0x10;

void MirrorRows(Image& image)
{
    for (int y = 0; y < image.height; ++y) {
        auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        std::reverse(row, row + image.width);
    }
}

} // namespace

bool DecodeBmpOrTga(const std::uint8_t* data, std::size_t size, Image& out)
{
    if (size > INT_MAX)
        return false;
    const stbi_io_callbacks callbacks = {&Reader::Read, &Reader::Skip, &Reader::AtEnd};
    int width = 0, height = 0, channels = 0;
    Reader header{data, size};
    // A top-down BMP's header gives its height negative.
    if (!stbi_info_from_callbacks(&callbacks, &header, &width, &height, &channels))
        return IsBmp(data, size) && DecodeBmpWithSdl(data, size, out);
    if (!IsAcceptableImageSize(width, std::llabs(height), size, kMostStbPixelsPerByte))
        return false;
    Reader reader{data, size};
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 4), stbi_image_free);
    if ((!rgba || reader.overrun) && IsBmp(data, size))
        return DecodeBmpWithSdl(data, size, out);
    if (!rgba || reader.overrun || !IsAcceptableImageSize(width, height, size, kMostStbPixelsPerByte))
        return false;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    const stbi_uc* p = rgba.get();
    for (auto& word : out.pixels) {
        word = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        p += 4;
    }
    if (!IsBmp(data, size) && (data[kTgaDescriptor] & kTgaRightToLeft))
        MirrorRows(out);
    return true;
}

} // namespace host
