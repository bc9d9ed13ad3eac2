// BMFont binary descriptions, version 3: "BMF", the version byte, then
// blocks of a type byte, a 32-bit little-endian size and the content.
#include <cstring>
#include <string>

#include "platform/FontLoaders.h"

namespace FontLoaders {

namespace {

uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
int U16(const unsigned char* p) { return p[0] | p[1] << 8; }
int I16(const unsigned char* p) { return static_cast<int16_t>(U16(p)); }

enum BlockType { INFO = 1, COMMON = 2, PAGES = 3, CHARS = 4, KERNING = 5 };
const size_t INFO_SIZE = 14;
const size_t COMMON_SIZE = 11;
const size_t CHAR_SIZE = 20;
const size_t KERNING_SIZE = 10;

}  // namespace

int CFontLoaderBinaryFormat::Load() {
    if (file.size() < 4 || std::memcmp(file.data(), "BMF\x03", 4) != 0) {
        NoteDamage("not a binary description of version 3");
        return -1;
    }
    const unsigned char* data = reinterpret_cast<const unsigned char*>(file.data());
    size_t at = 4;
    while (at < file.size()) {
        const int type = data[at];
        // A block cut short by the end of the file is not read.
        if (file.size() - at < 5 || U32(data + at + 1) > file.size() - at - 5) {
            NoteDamage("cut short: the block at byte " + std::to_string(at) + " does not fit in the file");
            return -1;
        }
        const size_t size = U32(data + at + 1);
        if (type < INFO || type > KERNING) {
            NoteDamage("unknown block type " + std::to_string(type) + " at byte " + std::to_string(at));
            return -1;
        }
        ReadBlock(type, data + at + 5, size);
        at += 5 + size;
    }
    return 0;
}

// Blocks shorter than their fixed content are skipped; of the chars and
// kerning blocks only whole records are read.
void CFontLoaderBinaryFormat::ReadBlock(int type, const unsigned char* content, size_t size) {
    switch (type) {
    case INFO:
        if (size >= INFO_SIZE)
            outline = content[13];
        break;
    case COMMON:
        if (size >= COMMON_SIZE)
            SetCommonValues(U16(content), U16(content + 2), U16(content + 4), U16(content + 6), U16(content + 8),
                            (content[10] & 1) != 0);
        break;
    case PAGES: {
        int id = 0;
        for (size_t at = 0; at < size; ++id) {
            const unsigned char* end = static_cast<const unsigned char*>(std::memchr(content + at, 0, size - at));
            const size_t length = end ? static_cast<size_t>(end - (content + at)) : size - at;
            SetPageFile(id, std::string(reinterpret_cast<const char*>(content + at), length));
            at += length + 1;
        }
        break;
    }
    case CHARS:
        for (size_t at = 0; at + CHAR_SIZE <= size; at += CHAR_SIZE) {
            const unsigned char* r = content + at;
            AddGlyph(static_cast<int>(U32(r)), U16(r + 4), U16(r + 6), U16(r + 8), U16(r + 10), I16(r + 12),
                     I16(r + 14), I16(r + 16), r[18], r[19]);
        }
        break;
    case KERNING:
        for (size_t at = 0; at + KERNING_SIZE <= size; at += KERNING_SIZE) {
            const unsigned char* r = content + at;
            AddKerning(static_cast<int>(U32(r)), static_cast<int>(U32(r + 4)), I16(r + 8));
        }
        break;
    }
}

}  // namespace FontLoaders
