#pragma once
// A bitmap font whose Render understands colour mark-up (see ColorMarkup.h).
// Only Render reads mark-up; RenderW, printf and printfb draw it as text.
// Render draws byte by byte: the byte value is the glyph code, with no UTF-8
// decoding and no '?' substitute, placed by the space-before-and-after
// metrics whatever the description format.

#include <string>

#include "platform/Font.h"

class CFormat_palFont : public palFont {
public:
    explicit CFormat_palFont(const char* filename) : palFont(filename, false) {}

    void Render(float x, float y, int align, const char* text) override;

    // The text without colour tags.
    virtual std::string StripTags(const std::string& text);
    // The plain width of the text's first line without tags.
    float GetTextWidth(const std::string& text);

private:
    float MarkupAlignedX(float x, int align, const std::string& text);
    float MarkupJustifyShare(const std::string& text);
};
