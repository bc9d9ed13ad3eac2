// Feeds arbitrary bytes to the reader of the platform's own font text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/PalFontDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PalFontDescription d = ReadPalFontDescription(text, "data\\fonts/f.fnt", size % 2 == 0);
    for (const PalFontBitmap& bitmap : d.bitmaps)
        for (const PalFontGlyph& glyph : bitmap.glyphs)
            if (glyph.code > 255)
                std::abort();
    return 0;
}
