// Glyph tables, measuring and drawing of the bitmap font.
#include "platform/Font.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/SystemFontDescription.h"
#include "platform/WideText.h"

namespace {

// Codes up to this value live in the glyphs vector, indexed by code; higher ones go to
// extendedGlyphs.
const uint32_t LAST_DIRECT_CODE = 0xFFFE;  // higher codes go to the map
const int MAX_PAGE = 0xFFFF;
const size_t PRINTF_LIMIT = 2047;  // bytes

// The converted texts kept: a working set of a few screens' texts. Typing,
// paging and counters make new texts every frame, so the cache starts over
// when it reaches either bound.
const size_t WIDE_CACHE_TEXTS = 1024;
const size_t WIDE_CACHE_UNITS = size_t(1) << 20;  // UTF-16 units of all texts

// The longest head of text of at most limit bytes that ends between two
// characters: a cut never leaves the lead bytes of a UTF-8 sequence without
// their continuation bytes.
size_t CharacterBoundaryCut(const std::string& text, size_t limit) {
    if (text.size() <= limit)
        return text.size();
    size_t cut = limit;
    // Stepping back over at most three continuation bytes finds where the cut character starts.
    // With limit 2047 and a three-byte character starting at 2046, text[2047] is a continuation
    // byte, so cut moves to 2046. That lead byte is at least 0xC0, so 2046 is returned and the
    // whole character is dropped.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    const unsigned char lead = static_cast<unsigned char>(text[cut]);
    // Only a lead byte whose sequence would have reached past the limit moves
    // the cut; continuation bytes after a byte that leads nothing are read
    // on their own (as Windows-1252), so the plain limit stands for them.
    if (cut < limit && lead >= 0xC0)
        return cut;
    // When the byte at limit is a lead or plain byte, the limit already falls between characters.
    return limit;
}

}  // namespace

palFont::palFont(const char* filename, bool mipmap) : name(filename ? filename : "") {
    Load(name, nullptr, 0, mipmap);
}

palFont::palFont(SystemFontTag, HTEXTURE texture) : name("SystemFont") {
    const std::string& description = SystemFontDescription();
    Load(name, &description, texture, false);
}

palFont::~palFont() {
    // The set merges current and replaced pages, so a texture held twice is freed once.
    std::set<HTEXTURE> textures(pages.begin(), pages.end());
    textures.insert(replacedPages.begin(), replacedPages.end());
    if (pal)
        for (HTEXTURE texture : textures)
            if (texture)
                pal->Texture_Free(texture);
    glyphs.clear();
    extendedGlyphs.clear();
    wideCache.clear();
    if (pal)
        pal->Release();
}

void palFont::SetCharData(uint32_t code, const CharDataPtr& glyph) {
    if (code <= LAST_DIRECT_CODE) {
        // The vector grows to reach the code, leaving null slots for codes without glyphs.
        if (glyphs.size() < code + 1)
            glyphs.resize(code + 1);
        glyphs[code] = glyph;
    } else {
        extendedGlyphs[code] = glyph;
    }
}

palFont::CharDataPtr palFont::GetCharData(uint32_t code) const {
    // A code inside the vector never falls through to the map, even when its slot is null. A code
    // up to 0xFFFE beyond the vector's end looks in the map and finds nothing.
    if (code < glyphs.size())
        return glyphs[code];
    const auto found = extendedGlyphs.find(code);
    return found == extendedGlyphs.end() ? CharDataPtr() : found->second;
}

void palFont::SetPageTexture(int page, HTEXTURE texture) {
    if (!texture || page < 0 || page > MAX_PAGE)
        return;
    if (pages.size() < static_cast<size_t>(page) + 1)
        pages.resize(page + 1, 0);
    // The replaced texture is kept for the destructor to free; setting the same texture again adds
    // nothing.
    if (pages[page] && pages[page] != texture)
        replacedPages.push_back(pages[page]);
    pages[page] = texture;
}

HTEXTURE palFont::GetPageTexture(int page) const {
    return page >= 0 && static_cast<size_t>(page) < pages.size() ? pages[page] : 0;
}

void palFont::SetZ(float newZ) {
    z = newZ;
    for (const CharDataPtr& glyph : glyphs)
        if (glyph)
            glyph->sprite->SetZ(z);
    for (const auto& entry : extendedGlyphs)
        entry.second->sprite->SetZ(z);
}

void palFont::SetBlendMode(int blend) {
    // Setting the mode already in force skips the walk over every glyph.
    if (blend == blendMode)
        return;
    blendMode = blend;
    for (const CharDataPtr& glyph : glyphs)
        if (glyph)
            glyph->sprite->SetBlendMode(blend);
    for (const auto& entry : extendedGlyphs)
        entry.second->sprite->SetBlendMode(blend);
}

const std::u16string& palFont::GetWideText(const char* text) {
    const std::string key = text ? text : "";
    auto found = wideCache.find(key);
    if (found != wideCache.end())
        return found->second;
    std::u16string wide = Utf8ToUtf16(key);
    // Once the cache holds 1,024 texts, or the new text would push the units past 2^20, everything
    // is dropped before the new text goes in. References returned earlier then no longer hold.
    if (wideCache.size() >= WIDE_CACHE_TEXTS || wideCacheUnits + wide.size() > WIDE_CACHE_UNITS) {
        wideCache.clear();
        wideCacheUnits = 0;
    }
    wideCacheUnits += wide.size();
    return wideCache.emplace(key, std::move(wide)).first->second;
}

const palFont::CharData* palFont::GlyphFor(char16_t c) const {
    if (const CharDataPtr glyph = GetCharData(c))
        return glyph.get();
    return GetCharData('?').get();
}

float palFont::Advance(const CharData& glyph) const {
    if (bmfontMetrics)
        return glyph.xAdvance + tracking;
    // Widths here are unscaled; the callers multiply them by scale and proportion.
    return glyph.pre + glyph.sprite->GetWidth() + glyph.post + tracking;
}

float palFont::MeasureWidthW(const std::u16string& text, bool multiline) {
    float widest = 0.0f;
    size_t i = 0;
    while (true) {
        float line = 0.0f;
        for (; i < text.size() && text[i] != u'\n'; ++i)
            if (const CharData* glyph = GlyphFor(text[i]))
                line += Advance(*glyph);
        // Without multiline, only the first line is measured.
        if (!multiline)
            return line * scale * proportion;
        widest = std::max(widest, line);
        // Runs of line feeds and carriage returns are skipped together: "ab\ncde" measures the
        // wider of 2 and 3 advances, times scale and proportion.
        while (i < text.size() && (text[i] == u'\n' || text[i] == u'\r'))
            ++i;
        if (i >= text.size())
            return widest * scale * proportion;
    }
}

float palFont::GetStringWidthW(const std::u16string& text, bool multiline) {
    const float w = MeasureWidthW(text, multiline);
    // A line with a line feed after it counts as justified, while the last line keeps its own
    // width.
    if (justifyWidth > w && (multiline || text.find(u'\n') != std::u16string::npos))
        return justifyWidth;
    return w;
}

float palFont::GetStringWidth(const char* text, bool multiline) {
    return MeasureWidthW(GetWideText(text), multiline);
}

int palFont::CountSpaces(const std::u16string& text) const {
    // find gives npos when there is no line feed, so min caps the end at the text's size.
    const size_t end = std::min(text.find(u'\n'), text.size());
    return static_cast<int>(std::count(text.begin(), text.begin() + end, u' '));
}

int palFont::CountSpaces(const char* text) {
    return CountSpaces(GetWideText(text));
}

bool palFont::IsLastLine(const char* text) {
    return GetWideText(text).find(u'\n') == std::u16string::npos;
}

float palFont::AlignedX(float x, int align, const std::u16string& text) {
    // Only bits 0-1 count, and value 3 falls to left alignment. The width is that of the first
    // line through GetStringWidthW, so a justified line aligns by justifyWidth.
    switch (align & 3) {
    case 1: return x - GetStringWidthW(text, false);
    case 2: return x - std::trunc(GetStringWidthW(text, false) * 0.5f);
    default: return x;
    }
}

float palFont::JustifyShare(const std::u16string& text) {
    if (justifyWidth <= 0.0f || text.find(u'\n') == std::u16string::npos)
        return 0.0f;
    const int spaces = CountSpaces(text);
    // The share is added before and after each space. justifyWidth 200, width 170 and 3 spaces
    // give 5 per side, 10 per space, 30 in all.
    return spaces ? (justifyWidth - MeasureWidthW(text, false)) / spaces * 0.5f : 0.0f;
}

void palFont::Render(float x, float y, int align, const char* text) {
    RenderW(x, y, align, GetWideText(text));
}

void palFont::RenderW(float x, float y, int align, const std::u16string& text) {
    float fx = AlignedX(x, align, text);
    float extra = JustifyShare(text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            // Each line feed moves down by the scaled line height, truncated, and the next line
            // gets its own alignment and justify share.
            y += std::trunc(scale * height * spacing);
            const std::u16string rest = text.substr(i + 1);
            fx = AlignedX(x, align, rest);
            extra = JustifyShare(rest);
            continue;
        }
        const CharDataPtr own = GetCharData(c);
        const CharData* glyph = own ? own.get() : GetCharData('?').get();
        if (!glyph)
            continue;
        // A space drawn as '?' because it has no glyph of its own is not stretched.
        const bool stretchedSpace = extra > 0.0f && own && c == u' ';
        if (stretchedSpace)
            fx += extra;
        palSprite& sprite = *glyph->sprite;
        sprite.SetColor(colour);
        if (bmfontMetrics) {
            // The offsets are scaled by scale alone, while the advance also takes proportion.
            sprite.RenderEx(fx + glyph->xOffset * scale, y + glyph->yOffset * scale, rotation, scale * proportion,
                            scale);
            fx += (glyph->xAdvance + tracking) * scale * proportion;
        } else {
            // The space before the glyph is added first, so the sprite is drawn at that position.
            fx += glyph->pre * scale * proportion;
            sprite.RenderEx(fx, y, rotation, scale * proportion, scale);
            fx += (sprite.GetWidth() + glyph->post + tracking) * scale * proportion;
        }
        if (stretchedSpace)
            fx += extra;
    }
}

void palFont::printf(float x, float y, int align, const char* text) {
    std::string cut = text ? text : "";
    // The cut text, not the whole text, is what gets converted and cached.
    cut.resize(CharacterBoundaryCut(cut, PRINTF_LIMIT));
    RenderW(x, y, align, GetWideText(cut.c_str()));
}

void palFont::PrintFormatted(float x, float y, int align, const char* format, const TextFormatArguments& arguments) {
    // The formatted result goes through printf, so it too is cut at 2,047 bytes.
    const std::string text = FormatText(std::string(format ? format : ""), arguments);
    printf(x, y, align, text.c_str());
}
