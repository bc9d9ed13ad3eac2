#include "platform/FontLoaders.h"

#include <initializer_list>
#include <utility>

namespace FontLoaders {

namespace {

// BMFont's channel numbers as the bytes of an ARGB mask.
uint32_t ChannelMask(int chnl) {
    switch (chnl) {
    case 1: return 0x00010000;
    case 2: return 0x00000100;
    case 4: return 0x00000001;
    case 8: return 0x01000000;
    default: return 0;
    }
}

const int MAX_PAGES = 0xFFFF;

bool Fits16Bits(int value) { return value >= INT16_MIN && value <= INT16_MAX; }

// The name and value of the first of the fields that does not fit 16 bits,
// or empty.
std::string Outside16Bits(std::initializer_list<std::pair<const char*, int>> fields) {
    for (const auto& field : fields)
        if (!Fits16Bits(field.second))
            return std::string(field.first) + " " + std::to_string(field.second);
    return std::string();
}

}  // namespace

CFontLoader::CFontLoader(const std::string& file, CFontDescriptor& descriptor, const std::string& descriptionPath)
    : file(file), descriptor(descriptor), descriptionPath(descriptionPath) {}

void CFontLoader::SetCommonValues(int lineHeight, int base, int scaleW, int scaleH, int pages, bool packed) {
    const std::string outside = Outside16Bits({{"lineHeight", lineHeight}, {"base", base}, {"scaleW", scaleW},
                                               {"scaleH", scaleH}});
    if (!outside.empty())
        NoteDamage("common: " + outside + " does not fit 16 bits and is cut");
    if (pages < 0 || pages > MAX_PAGES)
        NoteDamage("common: pages " + std::to_string(pages) + " is outside 0.." + std::to_string(MAX_PAGES));
    descriptor.lineHeight = static_cast<int16_t>(lineHeight);
    descriptor.base = static_cast<int16_t>(base);
    descriptor.scaleW = static_cast<int16_t>(scaleW);
    descriptor.scaleH = static_cast<int16_t>(scaleH);
    descriptor.pages.assign(pages < 0 ? 0 : pages > MAX_PAGES ? MAX_PAGES : pages, std::string());
    if (packed && outline)
        descriptor.hasOutline = true;
}

void CFontLoader::SetPageFile(int id, const std::string& fileName) {
    if (id < 0 || static_cast<size_t>(id) >= descriptor.pages.size())
        return;
    std::string folder = descriptionPath;
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    const size_t slash = folder.rfind('\\');
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    descriptor.pages[id] = folder + fileName;
}

void CFontLoader::AddGlyph(int id, int x, int y, int width, int height, int xoffset, int yoffset, int xadvance,
                           int page, int chnl) {
    const std::string outside = Outside16Bits({{"x", x}, {"y", y}, {"width", width}, {"height", height},
                                               {"xoffset", xoffset}, {"yoffset", yoffset}, {"xadvance", xadvance},
                                               {"page", page}});
    if (!outside.empty())
        NoteDamage("char " + std::to_string(id) + ": " + outside + " does not fit 16 bits and is cut");
    CharDescriptor glyph;
    glyph.x = static_cast<int16_t>(x);
    glyph.y = static_cast<int16_t>(y);
    glyph.width = static_cast<int16_t>(width);
    glyph.height = static_cast<int16_t>(height);
    glyph.xoffset = static_cast<int16_t>(xoffset);
    glyph.yoffset = static_cast<int16_t>(yoffset);
    glyph.xadvance = static_cast<int16_t>(xadvance);
    glyph.page = static_cast<int16_t>(page);
    glyph.channelMask = ChannelMask(chnl);
    if (id >= 0) {
        if (!descriptor.chars.count(id))  // the first record of an id stays
            descriptor.chars[id].reset(new CharDescriptor(glyph));
    } else if (id == -1) {
        descriptor.defaultChar = glyph;
    }
}

void CFontLoader::AddKerning(int first, int second, int amount) {
    if (first > 255)
        return;
    auto found = descriptor.chars.find(first);
    if (found == descriptor.chars.end())
        return;
    found->second->kerningPairs.push_back(second);
    found->second->kerningPairs.push_back(amount);
}

}  // namespace FontLoaders
