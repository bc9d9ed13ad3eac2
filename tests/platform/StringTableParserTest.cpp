#include "platform/StringTableParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

struct Parsed {
    StringTableParse result;
    Entries entries;
};

Parsed Parse(const std::string& text)
{
    Parsed parsed;
    parsed.result = ParseStringTable(text.data(), text.size(), [&](const char* name, const char* value) {
        parsed.entries.emplace_back(name, value);
    });
    return parsed;
}

const std::string HEADER = "[PALSTRINGTABLE]\n";
const StringTableParse OK = StringTableParse::Ok;
const StringTableParse BAD = StringTableParse::IncorrectFormat;

TEST(StringTableParserTest, ReadsEntriesEscapesFoldsAndComments)
{
    struct Case {
        const char* name;
        std::string text;
        StringTableParse result;
        Entries entries;
    } cases[] = {
        {"only the header", "[PALSTRINGTABLE]", OK, {}},
        {"header and line break", HEADER, OK, {}},
        {"plain entries", HEADER + "A = \"one\"\nB=\"two\"\r\n", OK, {{"A", "one"}, {"B", "two"}}},
        {"any byte after the header is skipped", "[PALSTRINGTABLE]XA=\"1\"", OK, {{"A", "1"}}},
        {"duplicates stay in file order", HEADER + "K=\"old\"\nK=\"new\"\n", OK, {{"K", "old"}, {"K", "new"}}},
        {"folded over three lines",
         HEADER + "F = \"first line   \n\t\t  second line\r\n      third\"\n", OK, {{"F", "first line second line third"}}},
        {"escapes", HEADER + "E=\"a\\nb \\\"q\\\" c\\\\d \\x\"", OK, {{"E", "a\nb \"q\" c\\d x"}}},
        {"backslash at the very end is dropped", HEADER + "E=\"abc\\", OK, {{"E", "abc"}}},
        {"comments between and after, ';' in a value kept",
         HEADER + "; intro\nA=\"x;y\" ; trailing\n;last", OK, {{"A", "x;y"}}},
        {"UTF-8 and high bytes pass through", HEADER + "U=\"\xc3\xa9t\xc3\xa9\xa0\"", OK, {{"U", "\xc3\xa9t\xc3\xa9\xa0"}}},
        {"a name with an unclosed value runs to the end", HEADER + "A=\"open", OK, {{"A", "open"}}},
        {"a name at the end is dropped without error", HEADER + "A=\"1\" LONELY", OK, {{"A", "1"}}},
        {"a zero byte ends the text", HEADER + std::string("A=\"1\"\0B=\"2\"", 12), OK, {{"A", "1"}}},
        {"wrong header", "[STRINGTABLE]\nA=\"1\"", BAD, {}},
        {"short file", "[PAL", BAD, {}},
        {"missing '=' keeps the entries before", HEADER + "A=\"1\"\nB \"2\"\nC=\"3\"", BAD, {{"A", "1"}}},
        {"missing opening quote", HEADER + "A=\"1\"\nB = 2\n", BAD, {{"A", "1"}}},
        {"name then white space then the end", HEADER + "A   ", BAD, {}},
    };
    for (const Case& c : cases) {
        Parsed parsed = Parse(c.text);
        EXPECT_EQ(c.result, parsed.result) << c.name;
        EXPECT_EQ(c.entries, parsed.entries) << c.name;
    }
}

TEST(StringTableParserTest, LongNamesAndValuesAreCutToTheBuffers)
{
    std::string longName(70, 'N');
    std::string longValue(STRING_TABLE_VALUE_LENGTH + 500, 'v');
    Parsed parsed = Parse(HEADER + longName + "=\"short\"\nV=\"" + longValue + "\"\nAFTER=\"ok\"");
    EXPECT_EQ(OK, parsed.result);
    Entries expected = {{longName.substr(0, 63), "short"},
                        {"V", longValue.substr(0, STRING_TABLE_VALUE_LENGTH)},
                        {"AFTER", "ok"}};
    EXPECT_EQ(expected, parsed.entries);
}

}  // namespace
