#include "swf/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "swf/DeviceFont.h"

namespace swf {

bool TextStyle::operator==(const TextStyle& o) const
{
    return font == o.font && fontId == o.fontId && size == o.size && color == o.color && bold == o.bold &&
           italic == o.italic && underline == o.underline && url == o.url && align == o.align &&
           leftMargin == o.leftMargin && rightMargin == o.rightMargin && indent == o.indent && leading == o.leading &&
           blockIndent == o.blockIndent && bullet == o.bullet;
}

uint16_t StyledText::Intern(const TextStyle& style)
{
    if (!styleOf.empty() && styles[styleOf.back()] == style)
        return styleOf.back();
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == style)
            return static_cast<uint16_t>(i);
    // Past the cap new formats take the one before them, so that text in
    // thousands of formats cannot make each character cost thousands.
    if (styles.size() >= kMaxStyles)
        return styleOf.empty() ? 0 : styleOf.back();
    styles.push_back(style);
    return static_cast<uint16_t>(styles.size() - 1);
}

void StyledText::Append(char32_t ch, const TextStyle& style)
{
    chars += ch;
    styleOf.push_back(Intern(style));
}

void StyledText::Clear()
{
    chars.clear();
    styleOf.clear();
    styles.clear();
}

void StyledText::Compact()
{
    std::vector<int> remap(styles.size(), -1);
    std::vector<TextStyle> kept;
    for (uint16_t& s : styleOf) {
        if (remap[s] < 0) {
            remap[s] = static_cast<int>(kept.size());
            kept.push_back(styles[s]);
        }
        s = static_cast<uint16_t>(remap[s]);
    }
    styles = std::move(kept);
}

namespace {

// Where one style's glyphs come from.
struct GlyphSource {
    const FontCharacter* embedded = nullptr;
    uint16_t embeddedId = 0;
    std::shared_ptr<DeviceFace> device;

    // False when the character has no glyph to show.
    bool Glyph(char32_t ch, double size, uint32_t& index, double& advance) const
    {
        if (embedded) {
            auto it = embedded->glyphOfCode.find(static_cast<uint32_t>(ch));
            if (it == embedded->glyphOfCode.end())
                return false;
            index = static_cast<uint32_t>(it->second);
            advance = embedded->hasLayout && index < embedded->advances.size()
                          ? embedded->advances[index] * size / embedded->emSize
                          : size * 0.6; // fonts without layout: a plain fixed pitch
            return true;
        }
        if (!device)
            return false;
        device->Glyph(ch, index, advance);
        advance *= size;
        return true;
    }
    double Ascent(double size) const
    {
        if (embedded)
            return embedded->hasLayout ? embedded->ascent * size / embedded->emSize : size * 0.8;
        return device ? device->Ascent() * size : size * 0.8;
    }
    double Descent(double size) const
    {
        if (embedded)
            return embedded->hasLayout ? embedded->descent * size / embedded->emSize : size * 0.2;
        return device ? device->Descent() * size : size * 0.2;
    }
};

const FontCharacter* FontOf(const Movie& movie, uint16_t id)
{
    const Character* c = id ? movie.Find(id) : nullptr;
    return c && c->kind == Character::Kind::Font ? static_cast<const FontCharacter*>(c) : nullptr;
}

GlyphSource ResolveFace(const TextStyle& style, const FieldGeometry& field, const Movie& movie)
{
    GlyphSource face;
    const FontCharacter* named = FontOf(movie, style.fontId);
    if (field.useOutlines) {
        if (named && named->HasOutlines() && (style.font.empty() || style.font == named->name)) {
            face.embeddedId = style.fontId;
            // <b> and <i> take the movie's bold or italic cut of the font when it has one.
            if (named->bold != style.bold || named->italic != style.italic)
                if (const uint16_t cut = movie.FontNamed(named->name, style.bold, style.italic))
                    face.embeddedId = cut;
        } else if (!style.font.empty()) {
            face.embeddedId = movie.FontNamed(style.font, style.bold, style.italic);
        }
        face.embedded = FontOf(movie, face.embeddedId);
        if (face.embedded)
            return face;
    }
    const std::string name = !style.font.empty() ? style.font : named ? named->name : std::string();
    face.device = DeviceFace::Find(name, style.bold || (named && named->bold), style.italic || (named && named->italic));
    return face;
}

struct LineItem {
    size_t at;
    uint32_t glyph;
    double advance;
};

} // namespace

TextLayout LayoutText(const StyledText& text, const TextStyle& emptyStyle, const FieldGeometry& field,
                      const Movie& movie)
{
    TextLayout out;
    const size_t n = std::min(text.chars.size(), text.styleOf.size());
    if (n == 0)
        return out;
    std::vector<GlyphSource> faces(text.styles.size());
    std::vector<bool> resolved(text.styles.size(), false);
    const auto faceOf = [&](size_t style) -> const GlyphSource& {
        if (!resolved[style]) {
            faces[style] = ResolveFace(text.styles[style], field, movie);
            resolved[style] = true;
        }
        return faces[style];
    };
    const auto isBreak = [](char32_t c) { return c == U'\r' || c == U'\n'; };

    double y = field.bounds.yMin + kTextGutter;
    size_t begin = 0;
    for (;;) {
        // One paragraph: [begin, end); a single-line field has one.
        size_t end = begin;
        while (end < n && !(field.multiline && isBreak(text.chars[end])))
            ++end;
        const TextStyle& para = begin < n ? text.StyleAt(begin) : n > 0 ? text.StyleAt(n - 1) : emptyStyle;
        const double bulletRoom = para.bullet ? para.size * 1.1 : 0;
        const double left = field.bounds.xMin + kTextGutter + para.leftMargin + para.blockIndent + bulletRoom;
        const double right = field.bounds.xMax - kTextGutter - para.rightMargin;
        // The first line never starts left of the field's edge, and shows
        // nothing when its indent leaves it no room: wrapped text starts
        // on the next line.
        const double firstIndent = std::max(para.indent, field.bounds.xMin + kTextGutter - left);
        const bool firstLineShut = para.indent > 0 && left + firstIndent >= right;
        const bool wrap = field.wordWrap && field.multiline;

        std::vector<std::vector<LineItem>> lines(firstLineShut && wrap ? 2 : 1);
        double x = 0;
        bool haveSpace = false;
        size_t lastSpace = 0;
        for (size_t k = begin; k < end; ++k) {
            char32_t ch = field.password ? U'*' : text.chars[k];
            if (isBreak(ch))
                continue;
            if (ch == U'\t')
                ch = U' ';
            const TextStyle& style = text.StyleAt(k);
            LineItem item{k, 0, 0};
            if (!faceOf(text.styleOf[k]).Glyph(ch, style.size, item.glyph, item.advance))
                continue;
            std::vector<LineItem>& line = lines.back();
            const double limit = right - left - (lines.size() == 1 ? firstIndent : 0);
            if (wrap && !line.empty() && x + item.advance > limit && ch != U' ') {
                std::vector<LineItem> carry;
                if (haveSpace) {
                    carry.assign(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line.end());
                    line.resize(lastSpace + 1);
                }
                lines.push_back(std::move(carry));
                x = 0;
                for (const LineItem& c : lines.back())
                    x += c.advance;
                haveSpace = false;
            }
            if (ch == U' ') {
                lastSpace = lines.back().size();
                haveSpace = true;
            }
            lines.back().push_back(item);
            x += item.advance;
        }

        const GlyphSource& paraFace = faceOf(begin < n ? text.styleOf[begin] : text.styleOf[n - 1]);
        for (size_t li = 0; li < lines.size(); ++li) {
            const std::vector<LineItem>& line = lines[li];
            double ascent = 0, descent = 0, width = 0, trailing = 0;
            size_t spaces = 0;
            for (const LineItem& it : line) {
                const TextStyle& s = text.StyleAt(it.at);
                const GlyphSource& f = faceOf(text.styleOf[it.at]);
                ascent = std::max(ascent, f.Ascent(s.size));
                descent = std::max(descent, f.Descent(s.size));
                const bool space = text.chars[it.at] == U' ' && !field.password;
                width += it.advance;
                trailing = space ? trailing + it.advance : 0;
                spaces += space ? 1 : 0;
            }
            if (line.empty()) {
                ascent = paraFace.Ascent(para.size);
                descent = paraFace.Descent(para.size);
            }
            width -= trailing;
            const double indent = li == 0 ? firstIndent : 0;
            const double room = right - left - indent;
            double start = left + indent, gap = 0;
            if (para.align == 1)
                start += room - width;
            else if (para.align == 2)
                start += (room - width) / 2;
            else if (para.align == 3 && li + 1 < lines.size() && spaces > 0 && room > width)
                gap = (room - width) / static_cast<double>(spaces);
            const double baseline = y + ascent;
            const bool shown = li > 0 || !firstLineShut;
            if (li == 0 && para.bullet && shown)
                if (const GlyphSource& f = paraFace; f.device) {
                    uint32_t glyph = 0;
                    double advance = 0;
                    f.device->Glyph(U'\u2022', glyph, advance);
                    out.device.push_back(DeviceRun{f.device, para.size, para.color, baseline,
                                                   {{glyph, left - bulletRoom * 0.7}}});
                }

            double pen = start;
            for (size_t a = 0; shown && a < line.size();) {
                const uint16_t style = text.styleOf[line[a].at];
                const TextStyle& s = text.styles[style];
                const GlyphSource& f = faceOf(style);
                const double runStart = pen;
                TextRun embedded;
                DeviceRun device;
                if (f.embedded) {
                    embedded.fontId = f.embeddedId;
                    embedded.color = s.color;
                    embedded.x = pen;
                    embedded.y = baseline;
                    embedded.height = s.size;
                } else {
                    device.face = f.device;
                    device.size = s.size;
                    device.color = s.color;
                    device.y = baseline;
                }
                size_t b = a;
                for (; b < line.size() && text.styleOf[line[b].at] == style; ++b) {
                    const bool space = text.chars[line[b].at] == U' ' && !field.password;
                    const double advance = line[b].advance + (space ? gap : 0);
                    if (f.embedded)
                        embedded.glyphs.push_back(
                            GlyphEntry{line[b].glyph, static_cast<int32_t>(std::lround(advance))});
                    else if (!space)
                        device.glyphs.push_back(DeviceRun::Glyph{line[b].glyph, pen});
                    pen += advance;
                }
                if (s.underline && pen > runStart)
                    out.underlines.push_back(Underline{runStart, pen, baseline + s.size * 0.1,
                                                       std::max(s.size / 16, 10.0), s.color});
                if (!embedded.glyphs.empty())
                    out.embedded.push_back(std::move(embedded));
                if (!device.glyphs.empty())
                    out.device.push_back(std::move(device));
                a = b;
            }
            out.textWidth = std::max(out.textWidth, width + indent + bulletRoom + para.leftMargin + para.blockIndent);
            y = baseline + descent;
            out.textHeight = y - (field.bounds.yMin + kTextGutter);
            y += para.leading;
        }
        if (end >= n)
            break;
        begin = end + 1;
    }
    return out;
}

} // namespace swf
