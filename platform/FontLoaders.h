#pragma once
// Readers of BMFont descriptions in their text and binary forms. Each fills a
// descriptor that the font then builds its glyphs from; the readers load no
// textures and touch no font.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FontLoaders {

struct CharDescriptor {
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
    uint32_t channelMask = 0;
    std::vector<int> kerningPairs;  // second id, amount, second id, amount...
};

class CFontDescriptor {
public:
    int16_t lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
    CharDescriptor defaultChar;
    bool hasOutline = false;
    float scale = 1.0f;
    int encoding = 0;
    std::map<int, std::unique_ptr<CharDescriptor>> chars;
    std::vector<std::string> pages;  // one texture path per page
    std::string unused;
};

class CFontLoader {
public:
    // file: the whole description; descriptionPath: the path it came from,
    // which page file names are taken relative to.
    CFontLoader(const std::string& file, CFontDescriptor& descriptor, const std::string& descriptionPath);
    virtual ~CFontLoader() = default;

    // 0 when the whole description was read, -1 when reading stopped early;
    // what was read before stays in the descriptor either way.
    virtual int Load() = 0;

    // What was wrong with the description, one text each, in the order found.
    const std::vector<std::string>& Damage() const { return damage; }

protected:
    void SetCommonValues(int lineHeight, int base, int scaleW, int scaleH, int pages, bool packed);
    // Ids outside the page count of the common values are ignored.
    void SetPageFile(int id, const std::string& fileName);
    void AddGlyph(int id, int x, int y, int width, int height, int xoffset, int yoffset, int xadvance, int page,
                  int chnl);
    void AddKerning(int first, int second, int amount);
    void NoteDamage(const std::string& what) { damage.push_back(what); }

    const std::string& file;
    CFontDescriptor& descriptor;
    std::string descriptionPath;
    int outline = 0;
    std::vector<std::string> damage;
};

class CFontLoaderTextFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    int Load() override;

private:
    void ReadLine(const std::string& line);

    int announcedChars = 0;  // the count of the "chars" line
    int charLines = 0;
};

class CFontLoaderBinaryFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    int Load() override;

private:
    void ReadBlock(int type, const unsigned char* content, size_t size);
};

}  // namespace FontLoaders
