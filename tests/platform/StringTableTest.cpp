#include "platform/StringTable.h"

#include "host/FileSystem.h"
#include "platform/PAL.h"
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

}  // namespace
