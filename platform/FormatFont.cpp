#include "platform/FormatFont.h"

#include <cmath>

#include "platform/ColorMarkup.h"

std::string CFormat_palFont::StripTags(const std::string& text) {
    return StripColorTags(text);
}

float CFormat_palFont::GetTextWidth(const std::string& text) {
    return GetStringWidth(StripTags(StripTags(text)).c_str(), false);
}

float CFormat_palFont::MarkupAlignedX(float x, int align, const std::string& text) {
    switch (align & 3) {
    case 1: return x - GetTextWidth(text);
    case 2: return x - std::trunc(GetTextWidth(text) * 0.5f);
    default: return x;
    }
}

// The spaces are counted in the text as written, tags included.
float CFormat_palFont::MarkupJustifyShare(const std::string& text) {
    if (justifyWidth <= 0.0f || text.find('\n') == std::string::npos)
        return 0.0f;
    const int spaces = CountSpaces(text.c_str());
    if (!spaces)
        return 0.0f;
    return (justifyWidth - GetStringWidth(StripTags(text).c_str(), false)) / spaces * 0.5f;
}

void CFormat_palFont::Render(float x, float y, int align, const char* utf8) {
    const std::string text = utf8 ? utf8 : "";
    const float lineStep = std::trunc(height * scale * spacing);
    float fx = MarkupAlignedX(x, align, text);
    float extra = MarkupJustifyShare(text);
    WalkColorMarkup(text, colour, [&](size_t position, unsigned char byte, uint32_t current) {
        if (byte == '\n') {
            y += lineStep;
            const std::string rest = text.substr(position + 1);
            fx = MarkupAlignedX(x, align, rest);
            extra = MarkupJustifyShare(rest);
            return;
        }
        const CharDataPtr glyph = GetCharData(byte);
        if (!glyph)
            return;
        const bool stretchedSpace = extra > 0.0f && byte == ' ';
        if (stretchedSpace)
            fx += extra;
        palSprite& sprite = *glyph->sprite;
        sprite.SetColor(current);
        fx += glyph->pre * scale * proportion;
        sprite.RenderEx(fx, y, rotation, scale * proportion, scale);
        fx += (sprite.GetWidth() + glyph->post + tracking) * scale * proportion;
        if (stretchedSpace)
            fx += extra;
    });
}
