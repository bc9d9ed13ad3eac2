#include "platform/StringTable.h"

#include "host/FileSystem.h"
#include "platform/PAL.h"
#include "support/DamageReports.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pal = palCreate(PAL_VERSION);
        ASSERT_NE(nullptr, pal);
        logPath = temp.Path() + "/app.log";
        pal->System_SetStateString(PAL_LOGFILE, logPath.c_str());
    }
    void TearDown() override
    {
        pal->System_SetStateString(PAL_LOGFILE, "");
        pal->Release();
    }
    std::string PlainLog() const
    {
        std::string text;
        host::ReadFile(logPath, text);
        return text;
    }

    TempDir temp;
    PAL* pal = nullptr;
    std::string logPath;
};

TEST_F(StringTableTest, LooksUpTheLatestEntryOfAName)
{
    std::string path = temp.Put("data/text/table.txt",
                                "[PALSTRINGTABLE]\r\n; texts\r\nHELLO = \"Hello\"\r\nhello = \"lower\"\r\n"
                                "HELLO = \"Hello again,\r\n         friend\"\r\n");
    palStringTable table((temp.Path() + "\\Data\\Text\\Table.txt").c_str());
    ASSERT_NE(nullptr, table.GetString("HELLO")) << path;
    EXPECT_STREQ("Hello again, friend", table.GetString("HELLO"));
    EXPECT_STREQ("lower", table.GetString("hello"));
    EXPECT_EQ(nullptr, table.GetString("Hello"));
    EXPECT_EQ(std::string::npos, PlainLog().find("incorrect format"));

    table.AddString("HELLO", "added");
    EXPECT_STREQ("added", table.GetString("HELLO"));
}

TEST_F(StringTableTest, LongNamesGivenToAddStringAreCut)
{
    palStringTable table((temp.Path() + "/none.txt").c_str());
    std::string longName(70, 'x');
    table.AddString(longName.c_str(), "value");
    EXPECT_STREQ("value", table.GetString(longName.substr(0, 63).c_str()));
    table.AddString("EMPTY", "");
    EXPECT_STREQ("", table.GetString("EMPTY"));
}

TEST_F(StringTableTest, UnreadableFileIsEmptyMalformedFileKeepsTheEntriesBefore)
{
    palStringTable missing((temp.Path() + "/missing.txt").c_str());
    EXPECT_EQ(nullptr, missing.GetString("A"));

    std::string path = temp.Put("bad.txt", "[PALSTRINGTABLE]\nA = \"kept\"\nB \"lost\"\n");
    palStringTable bad(path.c_str());
    EXPECT_STREQ("kept", bad.GetString("A"));
    EXPECT_EQ(nullptr, bad.GetString("B"));
}

// A table loaded before the log file is set (the game loads its texts
// before the engine names its log) still leaves its rows: they are written
// into the log file once it is set. Damage the table takes leaves one
// Warning row naming the file and the line.
TEST(StringTableDamageTest, EachDamageLeavesARowInTheLogSetAfterwards)
{
    std::string longValue;
    while (longValue.size() < (1 << 20))
        longValue += "\xC3\xA9";  // "é": the cut falls inside one
    struct Case {
        const char* what;
        std::string text;
        const char* name;
        std::string value;  // what the table holds for name; none when null
        bool found;
        std::string row;  // after the file's name
    };
    const Case cases[] = {
        {"wrong header", "[STRINGTABLE]\nA = \"x\"\n", "A", "", false, " has incorrect format."},
        {"missing equals sign", "[PALSTRINGTABLE]\nA = \"kept\"\nB \"lost\"\n", "A", "kept", true,
         " has incorrect format."},
        {"invalid UTF-8", "[PALSTRINGTABLE]\nA = \"ok\"\nB = \"bad \xC3\x28 byte\"\n", "B", "bad \xC3( byte", true,
         ", line 3: the text is not valid UTF-8; it is kept as it is"},
        {"invalid UTF-8 in a folded value", "[PALSTRINGTABLE]\n; note\nB = \"one\n  two\n  \xFF\"\n", "B", "one two \xFF",
         true, ", line 5: the text is not valid UTF-8; it is kept as it is"},
        {"a line of 1 MB", "[PALSTRINGTABLE]\n\nA = \"" + longValue + "\"\nB = \"next\"\n", "A",
         longValue.substr(0, 8190), true, ", line 3: the value of A is longer than 8191 bytes; its first 8190 are kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        const std::string file = temp.Put("table.txt", c.text);
        PAL* pal = palCreate(PAL_VERSION);
        ASSERT_NE(nullptr, pal);
        {
            palStringTable table(file.c_str());
            if (c.found) {
                ASSERT_NE(nullptr, table.GetString(c.name));
                EXPECT_EQ(c.value, table.GetString(c.name));
            } else {
                EXPECT_EQ(nullptr, table.GetString(c.name));
            }
        }
        const std::string log = temp.Path() + "/app.log";
        pal->System_SetStateString(PAL_LOGFILE, log.c_str());
        pal->System_Log("after");
        std::string text;
        host::ReadFile(log, text);
        const std::string prefix = c.row[0] == ',' ? "-WARNING: String table " : "String table ";
        EXPECT_EQ(prefix + file + c.row + "\r\nafter\r\n", text);
        pal->System_SetStateString(PAL_LOGFILE, "");
        pal->Release();
    }
}

// A table cut short or scrambled is named in one damage report with the
// line where reading stopped; the texts before the damage are kept.
TEST_F(StringTableTest, CutOrScrambledTableGivesOneReportWithTheLine)
{
    const std::string head = "[PALSTRINGTABLE]\nA = \"first\"\n";
    struct Case {
        const char* what;
        std::string text;
        const char* lost;     // a name the damage took; null when none
        std::string problem;  // a part of the one report; empty: no report
    };
    const Case cases[] = {
        {"intact", head + "B = \"second\"\n", nullptr, ""},
        {"intact, no line break at the end", head + "B = \"second\"", nullptr, ""},
        {"empty", "", nullptr, "line 1: the first line is not [PALSTRINGTABLE]: nothing is read"},
        {"cut in the header", "[PALSTRI", nullptr, "line 1: the first line is not [PALSTRINGTABLE]"},
        {"cut in a value", head + "B = \"sec", nullptr,
         "line 3: the table ends inside the value of B: it is cut short"},
        {"cut in a folded value", head + "B = \"one\n  two", nullptr, "line 4: the table ends inside the value of B"},
        {"cut after a name", head + "\nB", "B", "line 4: the table ends after the name B: it is cut short"},
        {"cut after an equals sign", head + "B =", "B", "line 3: the table ends after B =: it is cut short"},
        {"scrambled name", head + "B\x01\x7F\x03 ]] \"x\"\nC = \"third\"\n", "C",
         "line 3: B\x01\x7F\x03 is not followed by '=': the rest is not read"},
        {"scrambled value", head + "B = #\x12\"\nC = \"third\"\n", "C",
         "line 3: the value of B does not start with '\"': the rest is not read"},
        {"zero byte", head + "\nB = \"second\"\n" + std::string(1, '\0') + "C = \"third\"\n", "C",
         "line 5: a zero byte, not text: the 12 bytes after it are not read"},
        {"invalid UTF-8 and a cut", head + "B = \"\xFF\"\nC = \"th", nullptr,
         "line 3: the text is not valid UTF-8; it is kept as it is; line 4: the table ends inside the value of C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::DamageReports reports;
        const std::string file = temp.Put("table.txt", c.text);
        {
            palStringTable table(file.c_str());
            if (c.text.size() > head.size())
                EXPECT_STREQ("first", table.GetString("A"));
            if (c.lost)
                EXPECT_EQ(nullptr, table.GetString(c.lost));
        }
        palStringTable again(file.c_str());  // loaded twice, told once
        EXPECT_TRUE(reports.TookOnly(file, c.problem.empty() ? "" : "damaged text table: " + c.problem));
    }
}

}  // namespace
