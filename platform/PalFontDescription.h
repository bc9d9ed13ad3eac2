#pragma once
// The platform's own font description, a text of lines:
//   [PALFONT]
//   Bitmap = glyphs.png
//   Char = "A", 1, 1, 20, 32, -1, -1      ; x, y, w, h, space before, after
//   Char = 7F, 23, 1, 20, 32, -1, -1      ; the code in hexadecimal
// Reading it gives the bitmaps in order, each with the glyphs placed on it;
// loading their textures is the font's job.

#include <cstdint>
#include <string>
#include <vector>

struct PalFontGlyph {
    uint32_t code;
    int x, y, w, h;
    int pre, post;
};

struct PalFontBitmap {
    std::string path;  // empty for the texture the font was given
    std::vector<PalFontGlyph> glyphs;
};

struct PalFontDescription {
    bool headerOk = false;  // the first line is exactly "[PALFONT]"
    std::vector<PalFontBitmap> bitmaps;
    // "line <n>: ..." for each "Char" line cut short or holding a number
    // beyond the integer range. Lines are counted without the empty ones.
    std::vector<std::string> damage;
};

// text: the description (it ends at its first zero byte); path: where it
// came from, for the bitmap paths; textureGiven: the glyphs go on a texture
// the font was given (one bitmap with an empty path) and "Bitmap" lines are
// ignored. Of two glyphs with one code the first is kept; glyphs before any
// bitmap, codes above 255 and lines with fewer than six numbers are dropped.
PalFontDescription ReadPalFontDescription(const std::string& text, const std::string& path, bool textureGiven);
