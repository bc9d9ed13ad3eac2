#pragma once
// BMFont XML descriptions, read through TinyXML:
//   <font><pages><page id="0" file="a.png"/></pages>
//         <chars><char id="65" x="0" y="0" width="9" height="12" xoffset="0"
//                      yoffset="1" xadvance="10" page="0"/></chars></font>
// The entries come out in document order, pages and chars mixed, because a
// char can only use a page listed before it.

#include <string>
#include <vector>

struct XmlFontEntry {
    enum Kind { Page, Char } kind = Page;
    int id = 0;
    std::string file;  // pages: the file name as written
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};

// The "page" children of "pages" and the "char" children of the root's
// "chars" elements; a number attribute reads as the integer its text begins
// with, 0 when missing. False when the file cannot be read or parsed.
bool ReadXmlFontDescription(const std::string& path, std::vector<XmlFontEntry>& entries);
// The same for the bytes of a description already read.
bool ParseXmlFontDescription(const std::string& bytes, std::vector<XmlFontEntry>& entries);
