#include <gtest/gtest.h>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/XML/XMLDocument.h"
#include "host/FileSystem.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

using Norvane::XMLDocument;
typedef XMLDocument::XMLElement XMLElement;

namespace {

class XMLDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { CLog::Instance().Open(dir.Path() + "/Log.html"); }

    TempDir dir;
};

}  // namespace

TEST_F(XMLDocumentTest, LoadCopiesTheTreeAsTinyXmlReportsIt)
{
    const struct {
        const char* file;
        const char* tree;  // the loaded root's plain text form
    } cases[] = {
        // Only text in front of the first child element is kept.
        {"<a>x<b/>y</a>", "<a>x    <b/>\n</a>"},
        // Declarations and comments are dropped, entities decoded, white
        // space in text condensed, attribute order and duplicates kept.
        {"<?xml version=\"1.0\"?>\n<!-- c --><r v=\"&amp;\" w='say \"hi\"' z=\" \">  t \n u </r>",
         "<r v=\"&\" w=\"say \"hi\"\" z=\" \">t u</r>"},
        {"<r>&lt;&#65;&gt;</r>", "<r><A></r>"},
        {"<r>\r\n    <c k=\"1\">\r\n        <g/>\r\n    </c>\r\n</r>",
         "<r>\n    <c k=\"1\">\n        <g/>\n    </c>\n</r>"},
    };
    for (const auto& c : cases) {
        XMLDocument document("");
        ASSERT_TRUE(document.Load(dir.Put("in.xml", c.file))) << c.file;
        EXPECT_EQ(0, document.GetErrorId());
        EXPECT_EQ(c.tree, document.GetRootElement()->GetString("")) << c.file;
    }
}

TEST_F(XMLDocumentTest, FailedLoadKeepsTheTreeAndRecordsTheErrorId)
{
    dir.Put("folder.xml/inside", "");
    const struct {
        const char* name;
        const char* file;  // nullptr: no such file
        int errorId;
    } cases[] = {
        {"missing.xml", nullptr, 2},
        {"folder.xml", nullptr, 2},
        {"empty.xml", "", 12},
        {"blank.xml", " \r\n ", 12},
        {"comment.xml", "<?xml version=\"1.0\"?><!-- nothing -->", 12},
        {"unclosed.xml", "<r><c></r>", 8},
        {"badname.xml", "<r></s>", 8},
        // The parser refuses two attributes of one name, which the writer
        // writes as they are.
        {"duplicate.xml", "<r v=\"1\" v=\"2\"/>", 3},
        {"truncated.xml", "<r", 4},
        {"text.xml", "<r>t", 5},
    };
    for (const auto& c : cases) {
        const std::string path = c.file ? dir.Put(c.name, c.file) : dir.Path() + "/" + c.name;
        XMLDocument document("Before");
        auto before = document.GetRoot();
        before->AddAttribute("kept", "yes");

        EXPECT_FALSE(document.Load(path)) << c.name;
        EXPECT_EQ(c.errorId, document.GetErrorId()) << c.name;
        EXPECT_EQ(before.get(), document.GetRootElement()) << c.name;
        EXPECT_EQ("<Before kept=\"yes\"/>", document.GetRootElement()->GetString(""));

        ASSERT_TRUE(document.Load(dir.Put("good.xml", "<Good/>")));
        EXPECT_EQ(0, document.GetErrorId()) << "a later successful load clears the id";
        EXPECT_EQ("Good", document.GetRootElement()->GetName());
    }
}

TEST_F(XMLDocumentTest, LoadFindsWindowsPathsInAnyLetterCase)
{
    dir.Put("Data/Players.xml", "<P/>");
    XMLDocument document("");
    EXPECT_TRUE(document.Load(dir.Path() + "\\DATA\\players.XML"));
    EXPECT_EQ("P", document.GetRootElement()->GetName());
}

TEST_F(XMLDocumentTest, SaveWritesTheTextFormWithCrLfAndNothingElse)
{
    XMLDocument single("R");
    single.Save(dir.Path() + "/single.xml");
    EXPECT_EQ("<R/>", FileContents(dir.Path() + "/single.xml"));

    XMLDocument document("Root");
    auto a = std::make_shared<XMLElement>("A");
    a->AddAttribute("x", "1");
    document.GetRoot()->AddElement(a);
    auto b = new XMLElement("B");
    b->SetValue("t");
    document.GetRoot()->AddElement(b);

    const std::string path = dir.Path() + "/tree.xml";
    dir.Put("tree.xml", "an older and much longer content that must go away completely");
    document.Save(path);
    EXPECT_EQ("<Root>\r\n    <A x=\"1\"/>\r\n    <B>t</B>\r\n</Root>", FileContents(path));
}

TEST_F(XMLDocumentTest, SaveCreatesMissingFoldersOfWindowsPaths)
{
    dir.Put("Existing/keep.txt", "k");
    XMLDocument document("R");
    document.Save(dir.Path() + "\\existing\\New\\Deeper\\x.xml");

    EXPECT_EQ("<R/>", FileContents(dir.Path() + "/Existing/New/Deeper/x.xml"));
    EXPECT_EQ("k", FileContents(dir.Path() + "/Existing/keep.txt"));
}

TEST_F(XMLDocumentTest, SaveThatCannotWriteLeavesEverythingAsItWas)
{
    const std::string blocker = dir.Put("blocker", "not a folder");
    XMLDocument document("R");
    document.Save(blocker + "/x.xml");
    EXPECT_EQ("not a folder", FileContents(blocker));

    dir.Put("target.xml/inside", "");
    document.Save(dir.Path() + "/target.xml");
    EXPECT_TRUE(host::IsDirectory(dir.Path() + "/target.xml"));

    EXPECT_NE(std::string::npos, FileContents(dir.Path() + "/Log.html").find("Cannot write the XML file"));
}

TEST_F(XMLDocumentTest, MarkupCharactersRoundTripThroughAFile)
{
    const std::string awkward[] = {"a \"quoted\" value", "x<y", "x>y", "fish & chips", "&amp;", "'single'",
                                   "<R/>", "a\nb"};
    for (const std::string& text : awkward) {
        XMLDocument document("R");
        document.GetRoot()->AddAttribute("v", text);
        auto child = std::make_shared<XMLElement>("C");
        child->SetValue(text == "a\nb" ? "ab" : text);  // text white space is condensed on load
        document.GetRoot()->AddElement(child);
        const std::string plain = document.GetRootElement()->GetString("");

        const std::string path = dir.Path() + "/round.xml";
        document.Save(path);
        XMLDocument loaded("");
        ASSERT_TRUE(loaded.Load(path)) << text << " gives error " << loaded.GetErrorId();
        EXPECT_EQ(plain, loaded.GetRootElement()->GetString("")) << text;
    }
}

TEST_F(XMLDocumentTest, NulCharactersAreLeftOutSoTheFileStillLoads)
{
    // A script's string may hold a NUL; one value must not make the whole
    // file (a player's progress) unreadable.
    const std::string withNul("a\0b", 3);
    XMLDocument document("R");
    document.GetRoot()->AddAttribute("v", withNul);
    document.GetRoot()->AddAttribute("w", "kept");
    auto child = std::make_shared<XMLElement>("C");
    child->SetValue(withNul);
    document.GetRoot()->AddElement(child);
    const std::string plain = document.GetRootElement()->GetString("");
    EXPECT_EQ(std::string::npos, plain.find('\0'));

    const std::string path = dir.Path() + "/nul.xml";
    document.Save(path);
    XMLDocument loaded("");
    ASSERT_TRUE(loaded.Load(path)) << "error " << loaded.GetErrorId();
    EXPECT_EQ("ab", loaded.GetRootElement()->GetAttribute("v")->value);
    EXPECT_EQ("kept", loaded.GetRootElement()->GetAttribute("w")->value);
    EXPECT_EQ(plain, loaded.GetRootElement()->GetString("")) << "a sum over the plain form matches";
    EXPECT_NE(std::string::npos, FileContents(dir.Path() + "/Log.html").find("NUL characters cannot be written"));
}

TEST_F(XMLDocumentTest, FileEntitiesAreReadAsTheirCharacters)
{
    XMLDocument document("");
    ASSERT_TRUE(document.Load(dir.Put("amp.xml", "<R v=\"fish &amp; chips\"/>")));
    EXPECT_EQ("fish & chips", document.GetRootElement()->GetAttribute("v")->value);
    EXPECT_EQ("<R v=\"fish & chips\"/>", document.GetRootElement()->GetString(""));
}

namespace {

std::string Nested(int levels, const std::string& open = "<e>", const std::string& close = "</e>")
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels && !close.empty(); ++i)
        text += close;
    return text;
}

}  // namespace

TEST_F(XMLDocumentTest, DeeplyNestedFilesAreRefusedBeforeTheyAreParsed)
{
    const int limit = XMLDocument::kMaxNesting;
    const struct {
        const char* name;
        std::string file;
    } refused[] = {
        {"200000 levels", Nested(200000)},
        {"200000 levels never closed", Nested(200000, "<e>", "")},
        {"one level too many", Nested(limit + 1)},
        {"too deep below a declaration and CR LF lines", "<?xml version=\"1.0\"?>\r\n" + Nested(limit + 1, "<e a='1'>\r\n")},
        {"too deep after a sibling that closed", "<r><a/><b>x</b>" + Nested(limit) + "</r>"},
    };
    for (const auto& c : refused) {
        XMLDocument document("Before");
        EXPECT_FALSE(document.Load(dir.Put("deep.xml", c.file))) << c.name;
        EXPECT_EQ(3, document.GetErrorId()) << c.name;
        EXPECT_EQ("Before", document.GetRootElement()->GetName()) << c.name;
    }

    // What only looks nested is not counted: comments, CDATA, quoted values,
    // end tags, empty elements and siblings.
    const struct {
        const char* name;
        std::string file;
        std::size_t children;
    } accepted[] = {
        {"exactly at the limit", Nested(limit), 1},
        {"markup in a comment", "<r><!--" + Nested(1000) + "--></r>", 0},
        {"markup in CDATA", "<r><![CDATA[" + Nested(1000, "<e>", "") + "]]></r>", 0},
        {"markup in quoted values", "<r a=\"" + Nested(1000, "<e>", "") + "\" b='>'" + "><c v=\"/>\"/></r>", 1},
        {"many empty elements", "<r>" + Nested(20000, "<e/>", "") + "</r>", 20000},
        {"many siblings", "<r>" + Nested(20000, "<e></e>", "") + "</r>", 20000},
    };
    for (const auto& c : accepted) {
        XMLDocument document("");
        ASSERT_TRUE(document.Load(dir.Put("wide.xml", c.file))) << c.name << ": error " << document.GetErrorId();
        EXPECT_EQ(c.children, document.GetRootElement()->GetElementList().size()) << c.name;
    }
    // The deepest document that loads keeps every level.
    XMLDocument deepest("");
    ASSERT_TRUE(deepest.Load(dir.Put("deepest.xml", Nested(limit))));
    int levels = 1;
    for (const XMLElement* e = deepest.GetRootElement(); !e->GetElementList().empty();
         e = e->GetElementList().front().get())
        ++levels;
    EXPECT_EQ(limit, levels);
}
