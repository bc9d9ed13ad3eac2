// The ini file's reading and writing rules, in memory and on disk.
#include <gtest/gtest.h>

#include "host/FileSystem.h"
#include "host/IniFile.h"
#include "support/TempDir.h"

using host::IniFile;

TEST(IniFile, LookupsIgnoreCaseBlanksAndQuotes)
{
    const IniFile ini = IniFile::Parse(
        "; a comment\r\n"
        "orphan=before any section\r\n"
        "[ System ]\r\n"
        "  Windowed  =  1  \r\n"
        "Title=\"  quoted  \"\r\n"
        "Single='x'\r\n"
        "Empty=\n"
        "Windowed=2\n"
        "[Other]\n"
        "Windowed=3\n");
    struct Case { const char* section; const char* key; std::optional<std::string> value; };
    const Case cases[] = {
        {"SYSTEM", "windowed", "1"},        // first key of the name wins
        {"system", "WINDOWED", "1"},
        {"System", "Title", "  quoted  "},  // quotes keep inner blanks
        {"System", "Single", "x"},
        {"System", "Empty", ""},
        {"Other", "Windowed", "3"},
        {"System", "Missing", std::nullopt},
        {"Missing", "Windowed", std::nullopt},
        {"", "orphan", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(c.value, ini.Get(c.section, c.key));
    }
}

TEST(IniFile, ValuesAreCutTo255Characters)
{
    const IniFile ini = IniFile::Parse("[s]\nk=" + std::string(300, 'v') + "\n");
    EXPECT_EQ(std::string(255, 'v'), ini.Get("s", "k"));
}

TEST(IniFile, SetReplacesInPlaceAppendsToItsSectionOrAddsTheSection)
{
    IniFile ini = IniFile::Parse("; keep me\n[SYSTEM]\nWindowed=0\nSoundVolume=50\n\n[Other]\nx=1\n");
    ini.Set("system", "WINDOWED", "1");
    ini.Set("System", "MusicVolume", "70");
    ini.Set("New", "Key", "value");
    EXPECT_EQ("; keep me\r\n[SYSTEM]\r\nWindowed=1\r\nSoundVolume=50\r\nMusicVolume=70\r\n\r\n[Other]\r\nx=1\r\n"
              "[New]\r\nKey=value\r\n",
              ini.Text());
}

TEST(IniFile, WritesCreateTheFileAndRoundTripThroughIt)
{
    TempDir folder;
    const std::string path = folder.Path() + "/app.ini";
    EXPECT_EQ(std::nullopt, IniFile::ReadValue(path, "SYSTEM", "Windowed"));

    ASSERT_TRUE(IniFile::WriteValue(path, "SYSTEM", "Windowed", "1"));
    ASSERT_TRUE(IniFile::WriteValue(path, "system", "SoundVolume", "0.800000"));
    ASSERT_TRUE(IniFile::WriteValue(path, "SYSTEM", "windowed", "0"));
    std::string text;
    ASSERT_TRUE(host::ReadFile(path, text));
    EXPECT_EQ("[SYSTEM]\r\nWindowed=0\r\nSoundVolume=0.800000\r\n", text);
    EXPECT_EQ("0.800000", IniFile::ReadValue(path, "System", "SOUNDVOLUME"));

    // A Windows-style name of another case reaches the same file.
    EXPECT_EQ("0", IniFile::ReadValue(folder.Path() + "\\APP.INI", "SYSTEM", "Windowed"));
}

TEST(IniFile, WritingIntoAMissingFolderFailsWithoutCreatingIt)
{
    TempDir folder;
    EXPECT_FALSE(IniFile::WriteValue(folder.Path() + "/missing/app.ini", "s", "k", "v"));
    EXPECT_EQ(std::nullopt, IniFile::ReadValue(folder.Path() + "/missing/app.ini", "s", "k"));
}
