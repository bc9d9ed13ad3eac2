#pragma once
// Fonts on a real platform instance: description files and glyph images are
// written into a temporary folder, and fonts built in memory get glyphs of
// chosen sizes.

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "DrawingFixture.h"
#include "host/BmpWriter.h"
#include "platform/Font.h"
#include "support/TempDir.h"

// A font that records what reaches RenderW instead of drawing it.
class RecordingFont : public palFont {
public:
    RecordingFont() : palFont("") {}
    struct Call {
        float x, y;
        int align;
        std::u16string text;
    };
    void RenderW(float x, float y, int align, const std::u16string& text) override {
        calls.push_back({x, y, align, text});
    }
    std::vector<Call> calls;
};

class FontFixture : public DrawingFixture {
protected:
    // A glyph image: white where x < whiteWidth, black to the right.
    std::string WriteImage(const std::string& name, int w, int h, int whiteWidth) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[y * w + x] = x < whiteWidth ? 0xFFFFFFFF : 0xFF000000;
        const std::vector<uint8_t> bmp = host::EncodeBmp(pixels.data(), w, h, w);
        return dir.Put(name, std::string(bmp.begin(), bmp.end()));
    }

    // Glyphs of the given widths (height h) on no texture, PAL metrics.
    static void AddGlyphs(palFont& font, const std::u16string& codes, float w, float h = 10, float pre = 0,
                          float post = 0) {
        for (char16_t c : codes) {
            auto glyph = std::make_shared<palFont::CharData>();
            glyph->sprite = std::make_shared<palSprite>(0, 0, 0, w, h);
            glyph->pre = pre;
            glyph->post = post;
            font.SetCharData(c, glyph);
        }
        if (h > font.height)
            font.height = h;
    }

    TempDir dir;
};
