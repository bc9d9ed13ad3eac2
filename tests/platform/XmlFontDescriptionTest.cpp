#include "platform/XmlFontDescription.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

TEST(XmlFontDescriptionTest, ReadsPagesAndCharsInDocumentOrder) {
    TempDir dir;
    const std::string path = dir.Put("f.xml",
                                     "<?xml version=\"1.0\"?>\n"
                                     "<font><info face=\"x\"/>\n"
                                     "<chars><char id=\"1\" page=\"0\"/></chars>\n"
                                     "<pages><page id=\"0\" file=\"a&amp;b.png\"/><other/><page/></pages>\n"
                                     "<chars count=\"2\"><char id=\"65\" x=\"1\" y=\"2\" width=\"3\" height=\"4\""
                                     " xoffset=\"-5\" yoffset=\"6\" xadvance=\"7\" page=\"1\" chnl=\"15\"/></chars>\n"
                                     "</font>");
    std::vector<XmlFontEntry> entries;
    ASSERT_TRUE(ReadXmlFontDescription(path, entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, XmlFontEntry::Char);
    EXPECT_EQ(entries[1].kind, XmlFontEntry::Page);
    EXPECT_EQ(entries[1].file, "a&b.png");
    EXPECT_EQ(entries[2].kind, XmlFontEntry::Page);  // no attributes: id 0, no file
    EXPECT_EQ(entries[2].file, "");
    const XmlFontEntry& c = entries[3];
    EXPECT_EQ(c.kind, XmlFontEntry::Char);
    EXPECT_EQ(c.id, 65);
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.y, 2);
    EXPECT_EQ(c.width, 3);
    EXPECT_EQ(c.height, 4);
    EXPECT_EQ(c.xoffset, -5);
    EXPECT_EQ(c.yoffset, 6);
    EXPECT_EQ(c.xadvance, 7);
    EXPECT_EQ(c.page, 1);
}

TEST(XmlFontDescriptionTest, RefusesFilesThatAreNoDocument) {
    TempDir dir;
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    const std::string cases[] = {
        dir.Path() + "/missing.xml",
        dir.Put("broken.xml", "<font><chars>"),
        dir.Put("deep.xml", deep),
        dir.Put("empty.xml", "<?xml version=\"1.0\"?>\n"),
    };
    for (const std::string& path : cases) {
        std::vector<XmlFontEntry> entries;
        EXPECT_FALSE(ReadXmlFontDescription(path, entries)) << path;
        EXPECT_TRUE(entries.empty()) << path;
    }
}
