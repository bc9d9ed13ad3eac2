#include "platform/XmlFontDescription.h"

std::vector<XmlFontEntry> ReadXmlFontDescription(const Norvane::XMLDocument::XMLElement& root) {
    std::vector<XmlFontEntry> entries;
    for (const auto& section : root.GetElementList()) {
        if (section->GetName() == "pages") {
            for (const auto& page : section->GetElementList()) {
                if (page->GetName() != "page")
                    continue;
                XmlFontEntry entry;
                entry.kind = XmlFontEntry::Page;
                entry.id = page->GetAttributeValue("id");
                if (const auto* file = page->GetAttribute("file"))
                    entry.file = file->value;
                entries.push_back(entry);
            }
        } else if (section->GetName() == "chars") {
            for (const auto& glyph : section->GetElementList()) {
                if (glyph->GetName() != "char")
                    continue;
                XmlFontEntry entry;
                entry.kind = XmlFontEntry::Char;
                entry.id = glyph->GetAttributeValue("id");
                entry.x = glyph->GetAttributeValue("x");
                entry.y = glyph->GetAttributeValue("y");
                entry.width = glyph->GetAttributeValue("width");
                entry.height = glyph->GetAttributeValue("height");
                entry.xoffset = glyph->GetAttributeValue("xoffset");
                entry.yoffset = glyph->GetAttributeValue("yoffset");
                entry.xadvance = glyph->GetAttributeValue("xadvance");
                entry.page = glyph->GetAttributeValue("page");
                entries.push_back(entry);
            }
        }
    }
    return entries;
}
