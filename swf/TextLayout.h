#pragma once
// Styled text (each character with its format) and how it is laid out in
// a field: lines broken at paragraph ends and, when wrapping, between
// words; aligned and indented per paragraph; glyphs from the movie's
// embedded fonts or from the system's fonts. Sizes are in twips.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/Movie.h"

namespace swf {

class DeviceFace;

struct TextStyle {
    std::string font;    // face name: "_sans", "_serif", "_typewriter" or a family
    uint16_t fontId = 0; // the embedded font the field names; 0: found by name
    double size = 240;
    Rgba color{0, 0, 0, 255};
    bool bold = false, italic = false, underline = false;
    std::string url;
    // Paragraph format: the paragraph's first character's counts.
    int align = 0; // 0 left, 1 right, 2 centre, 3 justify
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0, blockIndent = 0;
    bool bullet = false;
    bool operator==(const TextStyle& o) const;
    bool operator!=(const TextStyle& o) const { return !(*this == o); }
};

// Point sizes and paragraph measures given in pixels are kept in whole
// pixels (the nearest, a half going to the even one), in twips: what
// scripts read back is what the layout uses.
inline double WholePixelTwips(double pixels)
{
    const double p = std::max(-1e6, std::min(1e6, pixels));
    double whole = std::floor(p + 0.5);
    if (whole - p == 0.5 && std::fmod(whole, 2) != 0)
        whole -= 1;
    return whole * 20;
}

struct StyledText {
    static constexpr size_t kMaxStyles = 512;

    std::u32string chars; // paragraphs end with '\r'
    std::vector<uint16_t> styleOf;
    std::vector<TextStyle> styles;

    void Append(char32_t ch, const TextStyle& style);
    void Clear();
    const TextStyle& StyleAt(size_t i) const { return styles[styleOf[i]]; }
    uint16_t Intern(const TextStyle& style);
    // Drops styles no character uses any more; new ones are kept only
    // while there are fewer than kMaxStyles.
    void Compact();
};

// Characters in one face, size, colour and line.
struct DeviceRun {
    std::shared_ptr<DeviceFace> face;
    double size = 0;
    Rgba color;
    struct Glyph {
        uint32_t index;
        double x;
    };
    double y = 0; // baseline
    std::vector<Glyph> glyphs;
};

struct Underline {
    double x0, x1, y, thickness;
    Rgba color;
};

struct TextLayout {
    std::vector<TextRun> embedded; // glyphs of the movie's fonts
    std::vector<DeviceRun> device; // glyphs of the system's fonts
    std::vector<Underline> underlines;
    double textWidth = 0, textHeight = 0; // twips
};

struct FieldGeometry {
    Rect bounds;
    bool multiline = false, wordWrap = false, password = false;
    bool useOutlines = false; // embedded fonts are used when they have glyphs
};

// Twips between a field's bounds and its text.
constexpr double kTextGutter = 40;

TextLayout LayoutText(const StyledText& text, const TextStyle& emptyStyle, const FieldGeometry& field,
                      const Movie& movie);

} // namespace swf
