// JPEG files through libjpeg. Its fatal errors jump back here instead of
// ending the program, and its warnings are not printed.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "host/ImageFormats.h"

namespace host {
namespace {

// Even a flat picture costs a bit or two per 8 x 8 block of each component.
constexpr long long kMostJpegPixelsPerByte = 4096;

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
};

void OnFatalError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings are not printed; the one for a file that ends early fails the
// decoding instead of giving a picture padded with grey.
void OnMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF)
        errors->truncated = true;
}

// Everything between setjmp and the return must be free of C++ objects with
// destructors, which longjmp would skip.
bool DecodeInto(jpeg_decompress_struct& jpeg, ErrorManager& errors, const std::uint8_t* data,
                std::size_t size, Image& out)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK)
        return false;
    if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK)
        return false;
    if (!IsAcceptableImageSize(jpeg.image_width, jpeg.image_height, size, kMostJpegPixelsPerByte))
        return false;
    // BGRA bytes are ARGB words; libjpeg fills the fourth byte with 0xFF.
    jpeg.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&jpeg);
    if (jpeg.output_components != 4)
        return false;
    out.width = static_cast<int>(jpeg.output_width);
    out.height = static_cast<int>(jpeg.output_height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&out.pixels[std::size_t(jpeg.output_scanline) * out.width]);
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    return !errors.truncated;
}

} // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Image& out)
{
    jpeg_decompress_struct jpeg{};
    ErrorManager errors{};
    jpeg.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnFatalError;
    errors.base.emit_message = OnMessage;
    bool ok = false;
    try {
        ok = DecodeInto(jpeg, errors, data, size, out);
    } catch (...) {
        jpeg_destroy_decompress(&jpeg);
        throw;
    }
    jpeg_destroy_decompress(&jpeg);
    return ok;
}

} // namespace host
