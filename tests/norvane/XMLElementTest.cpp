#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "Norvane/Core/XML/XMLDocument.h"

using Norvane::XMLDocument;
typedef XMLDocument::XMLElement XMLElement;

namespace {

std::shared_ptr<XMLElement> Element(const std::string& name, const std::string& text = "")
{
    auto element = std::make_shared<XMLElement>(name);
    element->SetValue(text);
    return element;
}

// Root with A (x="1") and B (text t).
std::shared_ptr<XMLElement> SmallTree()
{
    auto root = Element("Root");
    auto a = Element("A");
    a->AddAttribute("x", "1");
    root->AddElement(a);
    root->AddElement(Element("B", "t"));
    return root;
}

}  // namespace

TEST(XMLElementText, WritesTheExactTextForm)
{
    auto deep = Element("r");
    auto child = Element("c");
    child->AddElement(Element("g"));
    deep->AddElement(child);

    auto mixed = Element("a", "x");
    mixed->AddElement(Element("b"));

    auto twice = Element("e");
    twice->AddAttribute("n", "1");
    twice->AddAttribute("n", "2");

    struct Case {
        std::shared_ptr<XMLElement> element;
        std::string indent;
        std::string text;
    } cases[] = {
        {Element("R"), "", "<R/>"},
        {Element("R", "t"), "", "<R>t</R>"},
        {SmallTree(), "", "<Root>\n    <A x=\"1\"/>\n    <B>t</B>\n</Root>"},
        {deep, "", "<r>\n    <c>\n        <g/>\n    </c>\n</r>"},
        {deep, "\t", "\t<r>\n\t    <c>\n\t        <g/>\n\t    </c>\n\t</r>"},
        // Text and children: the children follow the text, the end tag
        // follows the last child's line end without indent.
        {mixed, "  ", "  <a>x      <b/>\n</a>"},
        {twice, "", "<e n=\"1\" n=\"2\"/>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.element->GetString(c.indent));
        EXPECT_EQ(c.text, c.element->GetEscapedString(c.indent)) << "plain text needs no escaping";
    }
    EXPECT_EQ(4u, Element("R")->GetString("").size());
}

TEST(XMLElementText, EscapesMarkupOnlyInTheFileForm)
{
    auto element = Element("e", "a<b & c>d \"q\" 'x'");
    element->AddAttribute("v", "say \"hi\" & <go>");

    EXPECT_EQ("<e v=\"say \"hi\" & <go>\">a<b & c>d \"q\" 'x'</e>", element->GetString(""));
    EXPECT_EQ("<e v=\"say &quot;hi&quot; &amp; &lt;go&gt;\">a&lt;b &amp; c&gt;d &quot;q&quot; 'x'</e>",
              element->GetEscapedString(""));
    EXPECT_EQ("v=\"say \"hi\" & <go>\"", element->GetAttribute("v")->GetString());
}

TEST(XMLElementAttributes, LookupsTakeTheFirstOfAName)
{
    XMLElement element("e");
    element.AddAttribute("n", "5");
    element.AddAttribute("n", "9");
    element.AddAttribute("Case", "x");

    ASSERT_NE(nullptr, element.GetAttribute("n"));
    EXPECT_EQ("5", element.GetAttribute("n")->value);
    EXPECT_EQ(element.GetAttribute("n"), element.FindAttribute("n").get());
    EXPECT_EQ(5, element.GetAttributeValue("n"));
    EXPECT_TRUE(element.HasAttribute("Case"));

    EXPECT_FALSE(element.HasAttribute("case")) << "names are case-sensitive";
    EXPECT_EQ(nullptr, element.GetAttribute("missing"));
    EXPECT_FALSE(element.FindAttribute("missing"));
    EXPECT_EQ(0, element.GetAttributeValue("missing"));

    auto list = element.GetAttributes();
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("9", list[1]->value);
}

TEST(XMLElementAttributes, ReadsLeadingDecimalIntegers)
{
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {" 42", 42},       {"-7", -7},   {"3.9", 3},           {"12px", 12},
        {"+8", 8},         {"abc", 0},   {"", 0},              {"- 1", 0},
        {"2147483647", INT_MAX},         {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        XMLElement element("e");
        element.AddAttribute("v", c.value);
        EXPECT_EQ(c.expected, element.GetAttributeValue("v")) << '"' << c.value << '"';
    }
}

TEST(XMLElementAttributes, IntegerValuesAreWrittenInDecimal)
{
    XMLElement element("Checksum");
    element.AddAttribute("Value", -38);
    element.AddAttribute("Zero", 0);
    EXPECT_EQ("<Checksum Value=\"-38\" Zero=\"0\"/>", element.GetString(""));
}

TEST(XMLElementChildren, ListsAreCopiesAndOwnedPointersJoinTheTree)
{
    XMLElement root("r");
    root.AddElement(new XMLElement("owned"));
    root.AddElement(Element("shared"));

    auto copy = root.GetElements();
    copy.erase(copy.begin());
    copy.push_back(nullptr);
    EXPECT_EQ(2u, root.GetElements().size());
    EXPECT_EQ("owned", root.GetElements()[0]->GetName());

    root.GetElementList().pop_back();
    EXPECT_EQ("<r>\n    <owned/>\n</r>", root.GetString(""));
}
