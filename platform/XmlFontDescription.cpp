/*
 * Reads BMFont XML descriptions into a flat entry list: the shared XML loader builds and checks
 * the document, then ReadEntries walks the root's children, turning each page under "pages" and
 * each char under "chars" into an XmlFontEntry with LeadingInt reading its numbers. Entries are
 * appended, so anything already in the vector stays in front, and on failure the vector is left
 * untouched.
 */
#include "platform/XmlFontDescription.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <tinyxml.h>

#include "platform/XmlFile.h"

namespace {

// The decimal integer the text begins with (after white space, with an
// optional sign), clamped to 32 bits; 0 without digits.
int LeadingInt(const char* text) {
    if (!text)
        return 0;
    // The C-locale white space set: space and tab through carriage return.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    // The negative limit is 2147483648 so that INT32_MIN is reachable: "-99999999999" gives
    // -2147483648, and "3000000000" gives 2147483647.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        magnitude = std::min(limit, magnitude * 10 + (*text - '0'));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int Number(const TiXmlElement& element, const char* name) {
    return LeadingInt(element.Attribute(name));
}

// The entries of a document that loaded with a root element.
void ReadEntries(const TiXmlDocument& document, std::vector<XmlFontEntry>& entries) {
    // Callers reach this only after a load returned 0, which guarantees a root element.
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* section = root->FirstChildElement(); section;
         section = section->NextSiblingElement()) {
        // Names match case-sensitively, other sections are skipped, and several "pages" or "chars"
        // sections are each read in turn.
        const std::string name = section->Value();
        if (name == "pages") {
            for (const TiXmlElement* page = section->FirstChildElement("page"); page;
                 page = page->NextSiblingElement("page")) {
                XmlFontEntry entry;
                entry.kind = XmlFontEntry::Page;
                entry.id = Number(*page, "id");
                // A page without a file attribute keeps an empty file name.
                if (const char* file = page->Attribute("file"))
                    entry.file = file;
                entries.push_back(entry);
            }
        } else if (name == "chars") {
            for (const TiXmlElement* glyph = section->FirstChildElement("char"); glyph;
                 glyph = glyph->NextSiblingElement("char")) {
                XmlFontEntry entry;
                entry.kind = XmlFontEntry::Char;
                entry.id = Number(*glyph, "id");
                entry.x = Number(*glyph, "x");
                entry.y = Number(*glyph, "y");
                entry.width = Number(*glyph, "width");
                entry.height = Number(*glyph, "height");
                entry.xoffset = Number(*glyph, "xoffset");
                entry.yoffset = Number(*glyph, "yoffset");
                entry.xadvance = Number(*glyph, "xadvance");
                entry.page = Number(*glyph, "page");
                entries.push_back(entry);
            }
        }
    }
}

}  // namespace

bool ReadXmlFontDescription(const std::string& path, std::vector<XmlFontEntry>& entries) {
    TiXmlDocument document;
    // Any nonzero error id, including an empty document, gives false.
    if (LoadXmlFile(path, document) != 0)
        return false;
    ReadEntries(document, entries);
    return true;
}

bool ParseXmlFontDescription(const std::string& bytes, std::vector<XmlFontEntry>& entries) {
    TiXmlDocument document;
    if (ParseXmlText(bytes, document) != 0)
        return false;
    ReadEntries(document, entries);
    return true;
}
