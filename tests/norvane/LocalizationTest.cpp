/*
 * Checks a single shared text table. Load reads a CSV or a string-table file, chosen by extension,
 * and replaces every earlier text while keeping built-in texts for keys the file lacks. GetString
 * returns a marker plus the key when no text exists, and AddString overrides loaded texts.
 */
#include "Norvane/Core/Localization/Localization.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    // The instance is shared, so texts from one test carry into the next until a Load replaces
    // them.
    CLocalization& texts = CLocalization::Instance();
    TempDir temp;
};

TEST_F(LocalizationTest, CsvFileGivesItsKeysAndTheMissingBuiltInTexts)
{
    temp.Put("text/english.csv",
             "# a comment;not a key\n"
             "TITLE;The Quillmere Mansion\n"
             "\n"
             "EMPTY\n"
             "LINES;first\\nsecond\n"
             "QUOTED;\"one; two \"\"three\"\"\"\n"
             "TITLE;Replaced title\n"
             "WARNING;Attention!\n"
             "LAST;no line feed after me");
    // The path uses backslashes and different letter case from the file written above, yet every
    // case below must still be found.
    texts.Load(temp.Path() + "\\Text\\English.csv");

    // The second TITLE row wins, a key with no separator reads as empty, a written backslash-n
    // becomes a line feed, and doubled quotes inside a quoted field become one quote.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"TITLE", "Replaced title"},
        {"EMPTY", ""},
        {"LINES", "first\nsecond"},
        {"QUOTED", "one; two \"three\""},
        {"WARNING", "Attention!"},
        {"LAST", "no line feed after me"},
        {"NO_SOUND_CARD", "Sound card not detected. The game will continue without audio."},
        {"FORCING_FULLSCREEN",
         "Your screen resolution is not supported for windowed game mode.\nGame will be automatically switched to full screen."},
        {"CANNOT_SWITCH_WINDOWED",
         "The game cannot be switched to windowed mode\nbecause your screen resolution is not supported."},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(texts.HasString(c.key)) << c.key;
        EXPECT_EQ(c.text, texts.GetString(c.key)) << c.key;
    }
    EXPECT_FALSE(texts.HasString("# a comment"));
    EXPECT_FALSE(texts.HasString(""));
}

TEST_F(LocalizationTest, MissingKeyReadsAsTheMarkerAndTheKey)
{
    // A file that does not exist still clears the keys loaded earlier but leaves the built-in
    // texts, so WARNING keeps its default.
    texts.Load(temp.Path() + "/missing.csv");
    EXPECT_FALSE(texts.HasString("FORCING"));
    EXPECT_EQ("$ NO STRING $FORCING", texts.GetString("FORCING"));
    EXPECT_EQ("Warning!", texts.GetString("WARNING"));
}

TEST_F(LocalizationTest, ExtensionChoosesTheReaderAndLoadReplacesEverything)
{
    const char* stringTable = "[PALSTRINGTABLE]\nTITLE = \"From the table\"\nWARNING = \"Achtung!\"\n";
    const char* csv = "TITLE;From the CSV\n";
    // Only the extension picks the reader, in any letter case: the table written into a .csv
    // yields no TITLE key, and the default WARNING stays.
    struct Case {
        const char* file;
        const char* content;
        const char* title;
        const char* warning;
    } cases[] = {
        {"a.CSV", csv, "From the CSV", "Warning!"},
        {"b.Csv", csv, "From the CSV", "Warning!"},
        {"EnglishUnicode.txt", stringTable, "From the table", "Achtung!"},
        {"c.csv.txt", stringTable, "From the table", "Achtung!"},
        {"table-read-as-csv.csv", stringTable, "$ NO STRING $TITLE", "Warning!"},
    };
    for (const Case& c : cases) {
        texts.Load(temp.Put(std::string("data/text/") + c.file, c.content));
        EXPECT_EQ(c.title, texts.GetString("TITLE")) << c.file;
        EXPECT_EQ(c.warning, texts.GetString("WARNING")) << c.file;
    }
}

TEST_F(LocalizationTest, AddedTextsWinOverLoadedOnes)
{
    // Texts added after a load win over loaded ones with either reader.
    for (const char* file : {"t.csv", "t.txt"}) {
        texts.Load(temp.Put(file, std::string(file) == "t.csv" ? "K;loaded\n" : "[PALSTRINGTABLE]\nK=\"loaded\"\n"));
        texts.AddString("K", "added");
        EXPECT_EQ("added", texts.GetString("K")) << file;
        texts.AddString("NEW", "new text");
        EXPECT_TRUE(texts.HasString("NEW")) << file;
    }
}

}  // namespace
