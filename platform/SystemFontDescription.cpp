#include "platform/SystemFontDescription.h"

#include <cstdio>

namespace {

const int FIRST_CODE = 0x20;
const int LAST_CODE = 0xFF;
const int ROW_HEIGHT = 33;
const int GLYPHS_PER_ROW = (SYSTEM_FONT_IMAGE_SIZE - 1) / (SYSTEM_FONT_GLYPH_WIDTH + 1);

std::string MakeSystemFontDescription() {
    std::string text = "[PALFONT]\n";
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        int x = 0, y = 0;
        SystemFontGlyphOrigin(static_cast<unsigned char>(code), x, y);
        char line[64];
        if (code < 0x7F)
            std::snprintf(line, sizeof line, "Char=\"%c\",%d,%d,%d,%d,-1,-1\n", code, x, y, SYSTEM_FONT_GLYPH_WIDTH,
                          SYSTEM_FONT_GLYPH_HEIGHT);
        else
            std::snprintf(line, sizeof line, "Char=%02X,%d,%d,%d,%d,-1,-1\n", code, x, y, SYSTEM_FONT_GLYPH_WIDTH,
                          SYSTEM_FONT_GLYPH_HEIGHT);
        text += line;
    }
    return text;
}

}  // namespace

void SystemFontGlyphOrigin(unsigned char code, int& x, int& y) {
    const int index = code < FIRST_CODE ? 0 : code - FIRST_CODE;
    x = 1 + (index % GLYPHS_PER_ROW) * (SYSTEM_FONT_GLYPH_WIDTH + 1);
    y = 1 + (index / GLYPHS_PER_ROW) * ROW_HEIGHT;
}

const std::string& SystemFontDescription() {
    static const std::string description = MakeSystemFontDescription();
    return description;
}
