#pragma once
// The built-in font "SystemFont": a description in the platform's own text
// format for the characters 0x20 to 0xFF, without a "Bitmap" line (the font
// is given its glyph image). Every glyph is SYSTEM_FONT_GLYPH_WIDTH by
// SYSTEM_FONT_GLYPH_HEIGHT pixels; they lie in code order in nine rows 33
// pixels apart on a 512 x 512 image, the first at (1, 1), one pixel between
// neighbours. Whoever draws the glyph image places the glyphs so.

#include <string>

const int SYSTEM_FONT_IMAGE_SIZE = 512;
const int SYSTEM_FONT_GLYPH_WIDTH = 18;
const int SYSTEM_FONT_GLYPH_HEIGHT = 32;

const std::string& SystemFontDescription();

// The top-left corner of a character's glyph on the image.
void SystemFontGlyphOrigin(unsigned char code, int& x, int& y);
