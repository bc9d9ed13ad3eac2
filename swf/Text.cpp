#include "swf/Text.h"

#include <cmath>

namespace swf {

namespace {

constexpr double kGutter = 40; // twips between a field's bounds and its text

CompiledShape ReadGlyph(const uint8_t* data, size_t size)
{
    BitReader in(data, size);
    ShapeSource source;
    source.styles.emplace_back();
    source.styles[0].fills.emplace_back(); // the text colour, set when drawn
    ReadShapeRecords(in, 1, source);
    return CompileShape(source, false);
}

void IndexCodes(FontCharacter& font)
{
    font.glyphOfCode.clear();
    for (size_t i = 0; i < font.codes.size(); ++i)
        font.glyphOfCode.emplace(font.codes[i], i);
}

// Decodes UTF-8, passing invalid bytes through as Latin-1.
std::u32string Decode(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (n < 0 || (n > 0 && i + static_cast<size_t>(n) >= s.size())) {
            out += c;
            ++i;
            continue;
        }
        char32_t v = n == 0 ? c : c & (0x3F >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            v = (v << 6) | (d & 0x3F);
        }
        if (!ok) {
            out += c;
            ++i;
            continue;
        }
        out += v;
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

} // namespace

void ReadFont1(BitReader& in, FontCharacter& font)
{
    const uint8_t* table = in.Current();
    const size_t size = in.Remaining();
    if (size == 0)
        return;
    const size_t first = in.U16();
    const size_t count = first / 2;
    std::vector<size_t> offsets{first};
    for (size_t i = 1; i < count; ++i)
        offsets.push_back(in.U16());
    for (size_t i = 0; i < count; ++i) {
        const size_t begin = offsets[i], end = i + 1 < count ? offsets[i + 1] : size;
        if (begin > end || end > size)
            throw FormatError("glyph offset out of range");
        font.glyphs.push_back(ReadGlyph(table + begin, end - begin));
    }
}

void ReadFont2(BitReader& in, int version, FontCharacter& font)
{
    const uint8_t flags = in.U8();
    const bool hasLayout = flags & 0x80, wideOffsets = flags & 0x08, wideCodes = flags & 0x04;
    in.U8(); // language
    in.Skip(in.U8());
    const size_t count = in.U16();
    if (version == 3)
        font.emSize = 20480;
    if (count == 0 && in.Remaining() == 0)
        return; // a device font: names only
    const size_t tableStart = in.Position();
    std::vector<size_t> offsets;
    for (size_t i = 0; i <= count; ++i) // the last entry is the code table's offset
        offsets.push_back(wideOffsets ? in.U32() : in.U16());
    for (size_t i = 0; i < count; ++i) {
        const size_t begin = tableStart + offsets[i], end = tableStart + offsets[i + 1];
        if (begin > end || end > in.Size())
            throw FormatError("glyph offset out of range");
        in.Seek(begin);
        font.glyphs.push_back(ReadGlyph(in.Current(), end - begin));
    }
    in.Seek(tableStart + offsets[count]);
    for (size_t i = 0; i < count; ++i)
        font.codes.push_back(wideCodes ? in.U16() : in.U8());
    IndexCodes(font);
    if (hasLayout) {
        font.ascent = in.U16();
        font.descent = in.U16();
        font.leading = in.S16();
        for (size_t i = 0; i < count; ++i)
            font.advances.push_back(in.S16());
        font.hasLayout = true;
    }
}

void ReadFontInfo(BitReader& in, bool version2, FontCharacter& font)
{
    in.Skip(in.U8()); // name
    const uint8_t flags = in.U8();
    if (version2)
        in.U8(); // language
    font.codes.clear();
    for (size_t i = 0; i < font.glyphs.size(); ++i)
        font.codes.push_back((flags & 0x01) ? in.U16() : in.U8());
    IndexCodes(font);
}

void ReadText(BitReader& in, bool version2, TextCharacter& text)
{
    text.bounds = in.ReadRect();
    text.matrix = in.ReadMatrix();
    const unsigned glyphBits = in.U8(), advanceBits = in.U8();
    TextRun style;
    double x = 0;
    for (;;) {
        const uint8_t flags = in.U8();
        if (flags == 0)
            break;
        TextRun run = style;
        run.glyphs.clear();
        if (flags & 0x08)
            run.fontId = in.U16();
        if (flags & 0x04)
            run.color = version2 ? in.ReadRgba() : in.ReadRgb();
        if (flags & 0x01)
            x = in.S16();
        if (flags & 0x02)
            run.y = in.S16();
        if (flags & 0x08)
            run.height = in.U16();
        run.x = x;
        const unsigned count = in.U8();
        for (unsigned i = 0; i < count; ++i) {
            GlyphEntry g;
            g.index = in.UB(glyphBits);
            g.advance = in.SB(advanceBits);
            x += g.advance;
            run.glyphs.push_back(g);
        }
        in.Align();
        style = run;
        text.runs.push_back(std::move(run));
    }
}

std::vector<TextRun> LayoutEditText(const EditTextCharacter& field, const FontCharacter* font)
{
    std::vector<TextRun> runs;
    if (!font || !field.useOutlines || font->glyphs.empty())
        return runs;
    const double scale = field.height / font->emSize;
    const auto advanceOf = [&](size_t glyph) {
        if (font->hasLayout && glyph < font->advances.size())
            return font->advances[glyph] * scale;
        return field.height * 0.6; // fonts without layout: a plain fixed pitch
    };
    const double ascent = font->hasLayout ? font->ascent * scale : field.height * 0.8;
    const double descent = font->hasLayout ? font->descent * scale : field.height * 0.2;
    const double lineHeight = ascent + descent + field.leading + (font->hasLayout ? font->leading * scale : 0);
    const double left = field.bounds.xMin + kGutter + field.leftMargin;
    const double right = field.bounds.xMax - kGutter - field.rightMargin;

    // Break into lines: hard breaks always, soft ones where words overflow.
    std::u32string text = Decode(field.text);
    if (field.password)
        text.assign(text.size(), U'*');
    std::vector<std::vector<size_t>> lines(1);
    std::vector<double> widths(1, 0);
    size_t lastSpace = 0;
    double widthAtSpace = 0;
    bool haveSpace = false;
    for (char32_t ch : text) {
        if (ch == U'\r' || ch == U'\n') {
            if (!field.multiline)
                continue;
            lines.emplace_back();
            widths.push_back(0);
            haveSpace = false;
            continue;
        }
        auto it = font->glyphOfCode.find(static_cast<uint32_t>(ch));
        if (it == font->glyphOfCode.end())
            continue;
        std::vector<size_t>& line = lines.back();
        const double w = advanceOf(it->second);
        const double indent = lines.size() == 1 ? field.indent : 0;
        if (field.wordWrap && field.multiline && !line.empty() && left + indent + widths.back() + w > right &&
            ch != U' ') {
            std::vector<size_t> carry;
            double carryWidth = 0;
            if (haveSpace) {
                carry.assign(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line.end());
                line.resize(lastSpace);
                carryWidth = widths.back() - widthAtSpace;
                widths.back() = widthAtSpace;
            }
            lines.push_back(std::move(carry));
            widths.push_back(carryWidth);
            haveSpace = false;
        }
        if (ch == U' ') {
            lastSpace = lines.back().size();
            widthAtSpace = widths.back();
            haveSpace = true;
        }
        lines.back().push_back(it->second);
        widths.back() += w;
    }
    double y = field.bounds.yMin + kGutter + ascent;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double indent = i == 0 ? field.indent : 0;
        double x = left + indent;
        const double room = right - left - indent;
        if (field.align == 1)
            x += room - widths[i];
        else if (field.align == 2)
            x += (room - widths[i]) / 2;
        TextRun run;
        run.fontId = field.fontId;
        run.color = field.color;
        run.height = field.height;
        run.x = x;
        run.y = y;
        for (size_t glyph : lines[i]) {
            const double adv = advanceOf(glyph);
            run.glyphs.push_back(GlyphEntry{static_cast<uint32_t>(glyph), static_cast<int32_t>(std::lround(adv))});
        }
        if (!run.glyphs.empty())
            runs.push_back(std::move(run));
        y += lineHeight;
    }
    return runs;
}

} // namespace swf
