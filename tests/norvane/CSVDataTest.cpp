#include "Norvane/Core/Localization/CSVData.h"

#include "host/FileBounds.h"
#include "support/TempDir.h"
#include "support/UnreadableFileRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows AllCells(const CCSVData& data)
{
    Rows rows;
    for (unsigned row = 0; row < data.GetRowCount(); ++row) {
        rows.emplace_back();
        for (unsigned column = 0; data.IsValidCell(row, column); ++column)
            rows.back().push_back(data.GetCell(row, column));
    }
    return rows;
}

TEST(CSVDataTest, ParsesCellsQuotesAndLines)
{
    struct Case {
        const char* name;
        std::string file;
        Rows rows;
    } cases[] = {
        {"key and text", "KEY;Some text\n", {{"KEY", "Some text"}}},
        {"last line without a line feed", "A;1\nB;2", {{"A", "1"}, {"B", "2"}}},
        {"CR LF lines", "A;1\r\nB;2\r\n", {{"A", "1"}, {"B", "2"}}},
        {"empty line gives one empty cell", "A;1\n\nB;2\n", {{"A", "1"}, {""}, {"B", "2"}}},
        {"final separator gives an empty cell", "A;\n", {{"A", ""}}},
        {"no separator", "KEY\n", {{"KEY"}}},
        {"quoted separator", "K;\"a;b\";c\n", {{"K", "a;b", "c"}}},
        {"doubled quote inside quotes", "K;\"say \"\"hi\"\"\"\n", {{"K", "say \"hi\""}}},
        {"text after the closing quote continues the cell", "K;\"ab\"cd;e\n", {{"K", "abcd", "e"}}},
        {"quote inside an unquoted cell is text", "K;a\"b\"\n", {{"K", "a\"b\""}}},
        {"unclosed quote runs to the end of the line", "K;\"a;b\nN;1\n", {{"K", "a;b"}, {"N", "1"}}},
        {"lone carriage return ends the row", "K;a\rignored;x\n", {{"K", "a"}}},
        {"zero byte ends the row", std::string("K;a\0b;c\nN;1\n", 12), {{"K", "a"}, {"N", "1"}}},
        {"backslash-n is a line break", "K;one\\ntwo\\\\n\\x\\\n", {{"K", "one\ntwo\\\n\\x\\"}}},
        {"empty file", "", {}},
    };
    TempDir temp;
    for (const Case& c : cases) {
        std::string path = temp.Put("table.csv", c.file);
        CCSVData data;
        EXPECT_TRUE(data.Load(path)) << c.name;
        EXPECT_EQ(c.rows, AllCells(data)) << c.name;
    }
}

TEST(CSVDataTest, MissingFileAndCellsOutsideTheTable)
{
    TempDir temp;
    CCSVData data;
    temp.Put("data/table.csv", "A;1\n");
    ASSERT_TRUE(data.Load(temp.Path() + "\\Data\\Table.CSV"));
    EXPECT_EQ("", data.GetCell(0, 2));
    EXPECT_EQ("", data.GetCell(5, 0));
    EXPECT_FALSE(data.IsValidCell(1, 0));

    EXPECT_FALSE(data.Load(temp.Path() + "/missing.csv"));
    EXPECT_EQ(0u, data.GetRowCount());
}

TEST(CSVDataTest, OtherQuoteCharacter)
{
    TempDir temp;
    CCSVData data;
    data.SetQuote('\'');
    ASSERT_TRUE(data.Load(temp.Put("t.csv", "K;'a;\"b''c';d\n")));
    EXPECT_EQ((Rows{{"K", "a;\"b'c", "d"}}), AllCells(data));
}

// A table that cannot be read is refused at once (a pipe would stop the
// game) and named once.
TEST(CSVDataTest, AFileThatCannotBeReadIsRefusedAndNamedOnce)
{
    TempDir folder;
    testsupport::DamageReports reports;
    const auto load = [](const std::string& path) { return CCSVData().Load(path); };
    testsupport::ExpectEachRefusedAndNamedOnce({folder.Path(), ".csv", host::kTextFileBound, load}, reports);
}

}  // namespace
