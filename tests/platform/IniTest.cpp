// The ini operations over the file named by PAL_INIFILE.
#include <gtest/gtest.h>

#include "host/FileSystem.h"
#include "platform/PAL.h"
#include "support/TempDir.h"

namespace {

class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pal = palCreate(PAL_VERSION);
        ASSERT_NE(pal, nullptr);
        pal->System_SetStateString(PAL_INIFILE, path.c_str());
    }
    void TearDown() override { pal->Release(); }

    std::string FileText()
    {
        std::string text;
        host::ReadFile(path, text);
        return text;
    }

    TempDir folder;
    std::string path = folder.Path() + "/app.ini";
    PAL* pal = nullptr;
};

}  // namespace

TEST_F(IniTest, ValuesRoundTripWhateverTheCaseOfTheNames)
{
    pal->Ini_SetInt("SYSTEM", "Windowed", 1);
    pal->Ini_SetFloat("SYSTEM", "SoundVolume", 0.8f);
    pal->Ini_SetString("Player", "Name", "Ann Lee");
    EXPECT_EQ("[SYSTEM]\r\nWindowed=1\r\nSoundVolume=0.800000\r\n[Player]\r\nName=Ann Lee\r\n", FileText());

    EXPECT_EQ(1, pal->Ini_GetInt("system", "WINDOWED", 7));
    EXPECT_FLOAT_EQ(0.8f, pal->Ini_GetFloat("System", "soundvolume", 0.0f));
    EXPECT_STREQ("Ann Lee", pal->Ini_GetString("PLAYER", "name", "nobody"));

    pal->Ini_SetInt("system", "windowed", -42);
    EXPECT_EQ(-42, pal->Ini_GetInt("SYSTEM", "Windowed", 0));
}

TEST_F(IniTest, MissingEmptyAndMalformedValues)
{
    folder.Put("app.ini", "[S]\nEmpty=\nWords=abc\nLeading=12abc\nSpaced=  +7 \nExp=2.5e2x\nHuge=99999999999\n");
    struct Case { const char* key; int asInt; float asFloat; };
    const Case cases[] = {
        {"Missing", 5, 1.5f},   // the defaults
        {"Empty", 5, 1.5f},     // an empty value counts as missing for numbers
        {"Words", 0, 0.0f},     // no number at the start
        {"Leading", 12, 12.0f},
        {"Spaced", 7, 7.0f},
        {"Exp", 2, 250.0f},
        {"Huge", 2147483647, 99999999999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.asInt, pal->Ini_GetInt("S", c.key, 5));
        EXPECT_FLOAT_EQ(c.asFloat, pal->Ini_GetFloat("S", c.key, 1.5f));
    }
    EXPECT_STREQ("", pal->Ini_GetString("S", "Empty", "default"));
    EXPECT_STREQ("default", pal->Ini_GetString("S", "Missing", "default"));
    EXPECT_STREQ("", pal->Ini_GetString("S", "Missing", nullptr));
}

TEST_F(IniTest, StringResultsAreCutTo255CharactersInOneBuffer)
{
    pal->Ini_SetString("S", "Long", std::string(400, 'x').c_str());
    const char* first = pal->Ini_GetString("S", "Long", "");
    EXPECT_EQ(std::string(255, 'x'), first);
    const char* second = pal->Ini_GetString("S", "Other", std::string(300, 'd').c_str());
    EXPECT_EQ(first, second);  // the next call overwrites the same buffer
    EXPECT_EQ(std::string(255, 'd'), second);
}

TEST_F(IniTest, WithoutAnIniFileNothingIsWrittenAndDefaultsAreRead)
{
    pal->System_SetStateString(PAL_INIFILE, nullptr);
    pal->Ini_SetInt("S", "K", 3);
    EXPECT_EQ(9, pal->Ini_GetInt("S", "K", 9));
    EXPECT_STREQ("d", pal->Ini_GetString("S", "K", "d"));
    EXPECT_FALSE(host::Exists(path));
}
