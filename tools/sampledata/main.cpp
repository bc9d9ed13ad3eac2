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

// Pixels are A8R8G8B8 words, bytes B, G, R, A in memory.
bool WritePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path.c_str(), 0, argb.data(), 0, nullptr) != 0;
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
