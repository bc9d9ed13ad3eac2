#pragma once
// A bitmap font: every character is a rectangle of a texture (a glyph),
// drawn as a sprite. Text is UTF-8 at the interface and UTF-16 inside; each
// distinct text is converted once and kept. Glyphs come from one of four
// description formats (the platform's own text format and BMFont text,
// binary and XML); BMFont glyphs carry offsets and an advance, the others a
// space before and after.
//
// Alignment flags: bits 0-1 horizontal (0 left, 1 right, 2 centre), bits
// 2-3 vertical, used only by printfb (0 top, 4 bottom, 8 middle).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/PAL.h"
#include "platform/Sprite.h"
#include "platform/TextFormat.h"

namespace FontLoaders {
class CFontDescriptor;
}

class palFont {
public:
    // A glyph: its sprite, the space before and after it (PAL descriptions)
    // or its offsets and advance (BMFont descriptions).
    struct CharData {
        std::shared_ptr<palSprite> sprite;
        float pre = 0.0f;
        float post = 0.0f;
        float xOffset = 0.0f;
        float yOffset = 0.0f;
        float xAdvance = 0.0f;
    };
    typedef std::shared_ptr<CharData> CharDataPtr;

    struct SystemFontTag {};
    static constexpr SystemFontTag SystemFont{};

    // Loads the description; the font exists even when that fails, with no
    // glyphs or those read before the failure. mipmap applies to the
    // texture of the platform's own format.
    explicit palFont(const char* filename, bool mipmap = false);
    // The built-in font "SystemFont" on the given glyph image, which the font
    // then owns.
    palFont(SystemFontTag, HTEXTURE texture);
    virtual ~palFont();
    palFont(const palFont&) = delete;
    palFont& operator=(const palFont&) = delete;

    virtual void Render(float x, float y, int align, const char* text);
    virtual void RenderW(float x, float y, int align, const std::u16string& text);
    // The width with the justify rule: a justified line measures justifyWidth.
    virtual float GetStringWidthW(const std::u16string& text, bool multiline = false);

    // The plain width of the converted text.
    float GetStringWidth(const char* text, bool multiline = false);

    // Draws text as it stands (cut between two characters at 2,047 bytes at
    // most); with arguments, text is a format for them.
    void printf(float x, float y, int align, const char* text);
    template <typename First, typename... Rest>
    void printf(float x, float y, int align, const char* format, const First& first, const Rest&... rest) {
        PrintFormatted(x, y, align, format, {TextFormatArgument(first), TextFormatArgument(rest)...});
    }

    // Lays text out in the box x, y, w, h: lines break at spaces and
    // between Chinese, Japanese and Korean characters; a word wider than the
    // box stays whole. With arguments, text is a format whose string
    // arguments may be UTF-8 or UTF-16.
    void printfb(float x, float y, float w, float h, int align, const char* text);
    template <typename First, typename... Rest>
    void printfb(float x, float y, float w, float h, int align, const char* format, const First& first,
                 const Rest&... rest) {
        PrintBoxFormatted(x, y, w, h, align, format, {TextFormatArgument(first), TextFormatArgument(rest)...});
    }

    // The lines text takes in a box w wide, breaking at spaces only.
    int GetLineCount(float w, const char* text);

    void SetColor(uint32_t color) { colour = color; }
    uint32_t GetColor() const { return colour; }
    void SetZ(float z);
    float GetZ() const { return z; }
    void SetBlendMode(int blend);
    int GetBlendMode() const { return blendMode; }

    void SetCharData(uint32_t code, const CharDataPtr& glyph);
    CharDataPtr GetCharData(uint32_t code) const;
    // A texture of 0, or a page number outside 0..65535, is ignored.
    void SetPageTexture(int page, HTEXTURE texture);
    HTEXTURE GetPageTexture(int page) const;

    // The text converted; the reference holds until the next conversion.
    const std::u16string& GetWideText(const char* text);
    float MeasureWidthW(const std::u16string& text, bool multiline);
    // The spaces before the first line feed.
    int CountSpaces(const std::u16string& text) const;
    int CountSpaces(const char* text);
    bool IsLastLine(const char* text);

    bool UsesBMFontMetrics() const { return bmfontMetrics; }
    const std::string& GetName() const { return name; }
    size_t CachedTextCount() const { return wideCache.size(); }

    // Set and read directly by the font's users.
    float height = 0.0f;
    float scale = 1.0f;
    float proportion = 1.0f;
    float rotation = 0.0f;
    float tracking = 0.0f;
    float spacing = 1.0f;
    float justifyWidth = 0.0f;
    uint32_t colour = 0xFFFFFFFF;

protected:
    // Fills the font from a description file, or from the bytes given.
    void Load(const std::string& path, const std::string* bytes, HTEXTURE texture, bool mipmap);
    // file: the description's bytes, read already.
    bool LoadXML(const std::string& path, const std::string& file);
    void LoadPalFormat(const std::string& path, const std::string* bytes, HTEXTURE texture, bool mipmap);
    void BuildGlyphs(const FontLoaders::CFontDescriptor& descriptor);

    // The glyph of a character, else the glyph of '?', else null.
    const CharData* GlyphFor(char16_t c) const;
    float Advance(const CharData& glyph) const;
    // x moved for the alignment of the line that starts text.
    float AlignedX(float x, int align, const std::u16string& text);
    // Half the extra space of each space of a justified first line.
    float JustifyShare(const std::u16string& text);

    void PrintFormatted(float x, float y, int align, const char* format, const TextFormatArguments& arguments);
    void PrintBoxFormatted(float x, float y, float w, float h, int align, const char* format,
                           const TextFormatArguments& arguments);
    void PrintBox(float x, float y, float w, float h, int align, std::u16string text);

    PAL* pal = nullptr;
    std::string name;
    std::vector<HTEXTURE> pages;
    std::vector<HTEXTURE> replacedPages;  // loaded page textures that another replaced
    std::vector<CharDataPtr> glyphs;
    std::map<uint32_t, CharDataPtr> extendedGlyphs;
    float z = 0.5f;
    int blendMode = BLEND_DEFAULT;
    bool bmfontMetrics = false;
    std::map<std::string, std::u16string> wideCache;
    size_t wideCacheUnits = 0;
};
