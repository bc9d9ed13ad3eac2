#pragma once
// Image files for tests, written from A8R8G8B8 pixels (row 0 at the top).
// In memory such words are bytes B, G, R, A, which both encoders take as is.

#include <png.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace image_files {

enum class Format { Png, Jpeg, Tga };

inline bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&png, path.c_str(), 0, argb.data(), 0, nullptr) != 0;
}

// High quality, so flat areas come back within a few steps of the source.
inline bool WriteJpeg(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = 4;
    jpeg.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 95, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = (JSAMPROW)&argb[static_cast<size_t>(jpeg.next_scanline) * width];
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return std::fclose(file) == 0;
}

// Uncompressed 32-bit, rows stored top first.
inline bool WriteTga(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                                static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 32, 0x28};
    const bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                    std::fwrite(argb.data(), 4, argb.size(), file) == argb.size();
    return std::fclose(file) == 0 && ok;
}

inline bool Write(const std::string& path, Format format, int width, int height, const std::vector<uint32_t>& argb)
{
    switch (format) {
    case Format::Png:
        return WritePng(path, width, height, argb);
    case Format::Jpeg:
        return WriteJpeg(path, width, height, argb);
    case Format::Tga:
        return WriteTga(path, width, height, argb);
    }
    return false;
}

inline bool WriteSolid(const std::string& path, Format format, int width, int height, uint32_t argb)
{
    return Write(path, format, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
}

}  // namespace image_files
