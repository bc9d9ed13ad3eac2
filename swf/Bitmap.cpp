#include "swf/Bitmap.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "swf/Pixels.h"

namespace swf {

namespace {

// Straight colour bytes in the order the file gives them.
uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return Premultiplied(Rgba{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                              static_cast<uint8_t>(a)});
}

// Premultiplied input: colour channels may not exceed alpha.
uint32_t PackPremultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    if (r > a)
        r = a;
    if (g > a)
        g = a;
    if (b > a)
        b = a;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

bool Allocate(Bitmap& out, int64_t w, int64_t h, std::string& error)
{
    if (!BitmapSizeAllowed(w, h)) {
        error = "bitmap too large or empty";
        return false;
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.pixels.assign(static_cast<size_t>(w * h), 0);
    return true;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void JpegFail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}
void JpegNoMessage(j_common_ptr) {}

// Tools wrote an extra end/start marker pair into some files; the decoder
// would stop at it, so it is cut out.
std::vector<uint8_t> CleanJpeg(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> v(data, data + size);
    static const uint8_t kPair[4] = {0xFF, 0xD9, 0xFF, 0xD8};
    if (v.size() >= 4 && std::memcmp(v.data(), kPair, 4) == 0)
        v.erase(v.begin(), v.begin() + 4);
    for (size_t i = 2; i + 4 <= v.size(); ++i)
        if (std::memcmp(v.data() + i, kPair, 4) == 0) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i), v.begin() + static_cast<std::ptrdiff_t>(i + 4));
            break;
        }
    return v;
}

bool DecodeJpeg(const std::vector<uint8_t>& data, const std::vector<uint8_t>& tables, Bitmap& out,
                std::string& error)
{
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    std::vector<uint8_t> row;
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = JpegFail;
    jerr.mgr.emit_message = JpegQuiet;
    jerr.mgr.output_message = JpegNoMessage;
    jpeg_create_decompress(&cinfo);
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out = Bitmap();
        error = "broken JPEG data";
        return false;
    }
    if (!tables.empty()) {
        jpeg_mem_src(&cinfo, tables.data(), static_cast<unsigned long>(tables.size()));
        jpeg_read_header(&cinfo, FALSE);
    }
    if (data.empty()) {
        jpeg_destroy_decompress(&cinfo);
        error = "empty JPEG data";
        return false;
    }
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.num_components == 4 ||
        !BitmapSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        error = "unsupported or too large JPEG";
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || !Allocate(out, cinfo.output_width, cinfo.output_height, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    row.resize(static_cast<size_t>(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            break;
        uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x)
            dst[x] = Pack(255, row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- PNG ----

bool DecodePng(const uint8_t* data, size_t size, Bitmap& out, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = "broken PNG data";
        return false;
    }
    if (!BitmapSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        error = "PNG too large";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        error = "broken PNG data";
        return false;
    }
    if (!Allocate(out, image.width, image.height, error))
        return false;
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = Pack(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    return true;
}

// ---- GIF ----

struct GifInput {
    const uint8_t* data;
    size_t size, pos;
};

int GifRead(GifFileType* gif, GifByteType* buf, int n)
{
    GifInput* in = static_cast<GifInput*>(gif->UserData);
    const size_t take = std::min(static_cast<size_t>(n < 0 ? 0 : n), in->size - in->pos);
    std::memcpy(buf, in->data + in->pos, take);
    in->pos += take;
    return static_cast<int>(take);
}

// The first image of the file on its logical screen.
bool DecodeGif(const uint8_t* data, size_t size, Bitmap& out, std::string& error)
{
    GifInput input{data, size, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&input, GifRead, &code);
    error = "broken GIF data";
    if (!gif)
        return false;
    bool ok = false;
    int transparent = -1;
    if (!Allocate(out, gif->SWidth, gif->SHeight, error)) {
        DGifCloseFile(gif, &code);
        return false;
    }
    GifRecordType type = TERMINATE_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int ext = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &ext, &block) == GIF_ERROR)
                break;
            if (ext == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
                transparent = block[4];
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    block = nullptr;
                    type = TERMINATE_RECORD_TYPE;
                }
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                break;
            const GifImageDesc& d = gif->Image;
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            if (!map || d.Width <= 0 || d.Height <= 0 || d.Width > kMaxBitmapSide || d.Height > kMaxBitmapSide)
                break;
            std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
            static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            bool lines = true;
            const int passes = d.Interlace ? 4 : 1;
            for (int pass = 0; pass < passes && lines; ++pass) {
                const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
                for (int y = start; y < d.Height && lines; y += step) {
                    if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
                        lines = false;
                        break;
                    }
                    const int64_t sy = static_cast<int64_t>(d.Top) + y;
                    if (sy < 0 || sy >= out.height)
                        continue;
                    for (int x = 0; x < d.Width; ++x) {
                        const int64_t sx = static_cast<int64_t>(d.Left) + x;
                        const int index = line[static_cast<size_t>(x)];
                        if (sx < 0 || sx >= out.width || index == transparent || index >= map->ColorCount)
                            continue;
                        const GifColorType& c = map->Colors[index];
                        out.pixels[static_cast<size_t>(sy * out.width + sx)] = Pack(255, c.Red, c.Green, c.Blue);
                    }
                }
            }
            ok = lines;
            break;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    DGifCloseFile(gif, &code);
    if (!ok)
        out = Bitmap();
    return ok;
}

} // namespace

bool BitmapSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= kMaxBitmapPixels;
}

bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t expected)
{
    out.assign(expected, 0);
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK)
        return false;
    // Sizes here are bounded by the file and bitmap limits, far below 4 GB.
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(expected);
    inflate(&z, Z_FINISH);
    const bool full = z.avail_out == 0;
    inflateEnd(&z);
    return full;
}

bool DecodeLossless(const uint8_t* data, size_t size, int version, Bitmap& out, std::string& error)
{
    if (size < 5) {
        error = "short lossless bitmap";
        return false;
    }
    const int format = data[0];
    const int w = data[1] | (data[2] << 8), h = data[3] | (data[4] << 8);
    size_t pos = 5;
    if (!BitmapSizeAllowed(w, h)) {
        error = "bitmap too large or empty";
        return false;
    }
    const size_t pixelsCount = static_cast<size_t>(w) * h;
    std::vector<uint8_t> raw;
    if (format == 3) {
        if (pos >= size) {
            error = "short lossless bitmap";
            return false;
        }
        const size_t colors = static_cast<size_t>(data[pos++]) + 1;
        const size_t entry = version == 2 ? 4 : 3;
        const size_t pitch = (static_cast<size_t>(w) + 3) & ~static_cast<size_t>(3);
        if (!Inflate(data + pos, size - pos, raw, colors * entry + pitch * h)) {
            error = "broken bitmap data";
            return false;
        }
        std::vector<uint32_t> table(256, 0);
        for (size_t i = 0; i < colors; ++i) {
            const uint8_t* c = raw.data() + i * entry;
            table[i] = version == 2 ? PackPremultiplied(c[3], c[0], c[1], c[2]) : Pack(255, c[0], c[1], c[2]);
        }
        Allocate(out, w, h, error);
        const uint8_t* indices = raw.data() + colors * entry;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.pixels[static_cast<size_t>(y) * w + x] = table[indices[static_cast<size_t>(y) * pitch + x]];
        return true;
    }
    if (format == 4 && version == 1) {
        const size_t pitch = (static_cast<size_t>(w) * 2 + 3) & ~static_cast<size_t>(3);
        if (!Inflate(data + pos, size - pos, raw, pitch * h)) {
            error = "broken bitmap data";
            return false;
        }
        Allocate(out, w, h, error);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = raw.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 2;
                const uint32_t v = (static_cast<uint32_t>(p[0]) << 8) | p[1];
                const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                out.pixels[static_cast<size_t>(y) * w + x] = Pack(255, r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
            }
        return true;
    }
    if (format == 5) {
        if (!Inflate(data + pos, size - pos, raw, pixelsCount * 4)) {
            error = "broken bitmap data";
            return false;
        }
        Allocate(out, w, h, error);
        for (size_t i = 0; i < pixelsCount; ++i) {
            const uint8_t* p = raw.data() + i * 4;
            out.pixels[i] = version == 2 ? PackPremultiplied(p[0], p[1], p[2], p[3]) : Pack(255, p[1], p[2], p[3]);
        }
        return true;
    }
    error = "unknown lossless bitmap format";
    return false;
}

bool DecodeImage(const uint8_t* data, size_t size, const uint8_t* tables, size_t tablesSize, Bitmap& out,
                 std::string& error)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0)
        return DecodePng(data, size, out, error);
    if (size >= 6 && std::memcmp(data, "GIF8", 4) == 0)
        return DecodeGif(data, size, out, error);
    std::vector<uint8_t> cleanTables;
    if (tables && tablesSize > 0)
        cleanTables = CleanJpeg(tables, tablesSize);
    return DecodeJpeg(CleanJpeg(data, size), cleanTables, out, error);
}

bool ApplyAlpha(Bitmap& bitmap, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> alpha;
    if (!Inflate(data, size, alpha, bitmap.pixels.size()))
        return false;
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
        // The JPEG holds the colour already multiplied by the alpha.
        const uint32_t p = bitmap.pixels[i];
        bitmap.pixels[i] = PackPremultiplied(alpha[i], (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    return true;
}

} // namespace swf
