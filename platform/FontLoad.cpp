// Filling a bitmap font from its description: the format is told by the
// first bytes of the file.
#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"
#include "platform/Font.h"
#include "platform/FontFile.h"
#include "platform/FontFormat.h"
#include "platform/FontLoaders.h"
#include "platform/PAL_Impl.h"
#include "platform/PalFontDescription.h"
#include "platform/ResourceImage.h"
#include "platform/XmlFontDescription.h"

namespace {

// The folder part of a path, without its final separators; a root separator
// stays. Empty when the path names no folder.
std::string FolderOf(const std::string& path) {
    std::size_t end = path.find_last_of("/\\");
    if (end == std::string::npos)
        return std::string();
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\'))
        --end;
    return path.substr(0, end == 0 ? 1 : end);
}

}  // namespace

void palFont::Load(const std::string& path, const std::string* bytes, HTEXTURE texture, bool mipmap) {
    pal = palCreate(PAL_VERSION);
    if (!pal)
        return;
    std::string file;
    // What cannot be read here is looked for in the packs, and named there
    // when it is not found.
    if (!bytes && host::ReadWholeFile(FontDescriptionFile(pal, path), host::kTextFileBound, file) ==
                      host::ReadProblem::None) {
        std::unique_ptr<FontLoaders::CFontLoader> loader;
        FontLoaders::CFontDescriptor descriptor;
        switch (DetectFontFormat(file)) {
        case FontFormat::BMFontXml:
            LoadXML(path, file);
            return;
        case FontFormat::PalText:
            break;
        case FontFormat::BMFontBinary:
            loader.reset(new FontLoaders::CFontLoaderBinaryFormat(file, descriptor, path));
            break;
        case FontFormat::BMFontText:
            loader.reset(new FontLoaders::CFontLoaderTextFormat(file, descriptor, path));
            break;
        }
        if (loader) {
            loader->Load();  // what was read is used whatever the result
            if (!loader->Damage().empty())
                host::ReportDamage(path, "damaged font description: " + host::ListDamage(loader->Damage(), "; "));
            BuildGlyphs(descriptor);
            return;
        }
    }
    LoadPalFormat(path, bytes, texture, mipmap);
}

void palFont::BuildGlyphs(const FontLoaders::CFontDescriptor& descriptor) {
    pages.assign(descriptor.pages.size(), 0);
    for (size_t i = 0; i < descriptor.pages.size(); ++i) {
        pages[i] = LoadResourceImage(pal, descriptor.pages[i], false, "font bitmap of " + name);
        if (!pages[i])
            return;  // no glyphs at all
    }
    height = descriptor.lineHeight * descriptor.scale;
    for (const auto& entry : descriptor.chars) {
        const FontLoaders::CharDescriptor& c = *entry.second;
        // A page beyond the page count gives a glyph without texture.
        const HTEXTURE texture = GetPageTexture(c.page);
        auto glyph = std::make_shared<CharData>();
        glyph->sprite = std::make_shared<palSprite>(texture, c.x, c.y, c.width, c.height);
        glyph->xOffset = c.xoffset;
        glyph->yOffset = c.yoffset;
        glyph->xAdvance = c.xadvance;
        SetCharData(static_cast<uint32_t>(entry.first), glyph);
    }
    bmfontMetrics = true;
}

void palFont::LoadPalFormat(const std::string& path, const std::string* bytes, HTEXTURE texture, bool mipmap) {
    if (texture)
        SetPageTexture(0, texture);
    std::string text;
    if (bytes) {
        text = *bytes;
    } else {
        if (!static_cast<PAL_Impl*>(pal)->Resource_LoadWithin(path.c_str(), host::kTextFileBound, text))
            return;
    }
    const PalFontDescription description = ReadPalFontDescription(text, path, texture != 0);
    if (!description.headerOk) {
        pal->System_Log("Font %s has incorrect format.", path.c_str());
        host::ReportDamage(path, "damaged font description: its first line is not [PALFONT]");
        return;
    }
    if (!description.damage.empty())
        host::ReportDamage(path, "damaged font description: " + host::ListDamage(description.damage, "; "));
    for (const PalFontBitmap& bitmap : description.bitmaps) {
        HTEXTURE current = texture;
        if (!bitmap.path.empty()) {
            current = LoadResourceImage(pal, bitmap.path, mipmap, "font bitmap of " + path);
            if (!current)
                return;  // the glyphs read so far stay
            SetPageTexture(0, current);
        }
        for (const PalFontGlyph& g : bitmap.glyphs) {
            auto glyph = std::make_shared<CharData>();
            glyph->sprite = std::make_shared<palSprite>(current, g.x, g.y, g.w, g.h);
            glyph->pre = g.pre;
            glyph->post = g.post;
            SetCharData(g.code, glyph);
            if (g.h > height)
                height = g.h;
        }
    }
}

bool palFont::LoadXML(const std::string& path, const std::string& file) {
    std::vector<XmlFontEntry> entries;
    if (!ParseXmlFontDescription(file, entries)) {
        host::ReportDamage(path, "damaged font description: not readable as XML");
        return false;
    }
    const std::string folder = FolderOf(path);
    for (const XmlFontEntry& entry : entries) {
        if (entry.kind == XmlFontEntry::Page) {
            // A description without a folder names its pages without one.
            const std::string page = folder.empty() ? entry.file : folder + "/" + entry.file;
            const HTEXTURE texture = LoadResourceImage(pal, page, false, "font bitmap of " + path);
            if (!texture)
                return false;  // what was read stays; the metrics stay PAL
            SetPageTexture(entry.id, texture);
            if (GetPageTexture(entry.id) != texture)
                pal->Texture_Free(texture);  // a page number the font does not keep
            continue;
        }
        const HTEXTURE texture = GetPageTexture(entry.page);
        if (!texture)
            continue;
        auto glyph = std::make_shared<CharData>();
        glyph->sprite = std::make_shared<palSprite>(texture, entry.x, entry.y, entry.width, entry.height);
        glyph->xOffset = entry.xoffset;
        glyph->yOffset = entry.yoffset;
        glyph->xAdvance = entry.xadvance;
        SetCharData(static_cast<uint32_t>(entry.id), glyph);
        if (entry.height > height)
            height = entry.height;
    }
    bmfontMetrics = true;
    return true;
}
