// Writes the sample game's generated assets below a data folder:
//   Resource/cursor.png           the four frames of the cursor animation
//   FontUnicode/sample.png        the glyph image of the built-in font
//   FontUnicode/<name>.fnt        the game's fonts, all on that image
//
// Usage: sample_data <data folder>

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Norvane/Core/Resources/SystemFontImage.h"
#include "platform/SystemFontDescription.h"

namespace {

const int kCursorSize = 32;
const int kCursorFrames = 4;

bool WritePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = argb[static_cast<size_t>(y) * width + x];
            row[x * 4 + 0] = (pixel >> 16) & 0xFF;
            row[x * 4 + 1] = (pixel >> 8) & 0xFF;
            row[x * 4 + 2] = pixel & 0xFF;
            row[x * 4 + 3] = pixel >> 24;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// An arrow pointing up-left: inside the head's triangle or its stem.
bool InArrow(int x, int y)
{
    const bool head = y < 20 && x <= y * 0.7;
    const bool stem = y >= 10 && y < 28 && std::abs(x - (y - 4) * 0.5) < 2.5 && x < 16;
    return head || stem;
}

// The arrow with a dark outline; its fill pulses between white and gold.
std::vector<uint32_t> CursorStrip()
{
    const int width = kCursorSize * kCursorFrames;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * kCursorSize, 0);
    for (int frame = 0; frame < kCursorFrames; ++frame) {
        const uint32_t blue = 255 - frame * 50;
        const uint32_t fill = 0xFFFFFF00 | blue;
        for (int y = 0; y < kCursorSize; ++y)
            for (int x = 0; x < kCursorSize; ++x) {
                uint32_t colour = 0;
                if (InArrow(x, y))
                    colour = fill;
                else if (InArrow(x - 1, y) || InArrow(x + 1, y) || InArrow(x, y - 1) || InArrow(x, y + 1))
                    colour = 0xFF202020;
                pixels[static_cast<size_t>(y) * width + frame * kCursorSize + x] = colour;
            }
    }
    return pixels;
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The built-in font's description with its glyph image named as the bitmap.
std::string FontDescription()
{
    std::string description = SystemFontDescription();
    const std::string header = "[PALFONT]";
    const std::string::size_type end = description.find('\n');
    return header + "\nBitmap = sample.png\n" + description.substr(end + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_data <data folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path data = argv[1];
    fs::create_directories(data / "Resource");
    fs::create_directories(data / "FontUnicode");

    bool written = WritePng((data / "Resource" / "cursor.png").string(), CursorStrip(),
                            kCursorSize * kCursorFrames, kCursorSize);
    written = WriteText(data / "FontUnicode" / "sample.png",
                        std::string(reinterpret_cast<const char*>(Norvane::SYSTEM_FONT_IMAGE_PNG),
                                    Norvane::SYSTEM_FONT_IMAGE_PNG_SIZE)) &&
              written;
    for (const char* name : {"default", "options", "items", "comics", "player_name", "main", "ingame_menu"})
        written = WriteText(data / "FontUnicode" / (std::string(name) + ".fnt"), FontDescription()) && written;
    if (!written) {
        std::fprintf(stderr, "sample_data: cannot write below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
