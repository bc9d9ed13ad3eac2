// PNG files through libpng's regular reading interface. Pixels are taken as
// the file stores them: no gamma or colour-space conversion, 16-bit samples
// cut to their high byte, grey, palette and transparency colours expanded to
// ARGB.
#include <png.h>

#include <cstring>
#include <vector>

#include "host/ImageFormats.h"

namespace host {
namespace {

// One-bit pixels packed eight to a byte, deflated at most 1032 to 1.
constexpr long long kMostPngPixelsPerByte = 16384;

struct MemoryInput
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > input->size - input->position)
        png_error(png, "truncated");
    std::memcpy(out, input->data + input->position, count);
    input->position += count;
}

void Fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

class ReadStructs
{
public:
    ReadStructs() : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning))
    {
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~ReadStructs() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    ReadStructs(const ReadStructs&) = delete;
    ReadStructs& operator=(const ReadStructs&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

// Everything between the jump point and a failure lives in `out` and `rows`,
// owned by the caller, so that a failure leaves nothing of this frame to
// clean up.
bool Read(png_structp png, png_infop info, std::size_t fileSize, Image& out, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!IsAcceptableImageSize(width, height, fileSize, kMostPngPixelsPerByte))
        return false;

    const int colourType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where the file has no alpha
    // BGRA bytes in memory are ARGB words on a little-endian machine.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        return false;

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(&out.pixels[static_cast<std::size_t>(y) * width]);
    png_read_image(png, rows.data());
    return true;
}

} // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, Image& out)
{
    ReadStructs structs;
    if (!structs.info())
        return false;
    MemoryInput input{data, size, 0};
    png_set_read_fn(structs.png(), &input, ReadFromMemory);
    std::vector<png_bytep> rows;
    return Read(structs.png(), structs.info(), size, out, rows);
}

} // namespace host
