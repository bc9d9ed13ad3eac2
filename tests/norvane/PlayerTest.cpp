#include <gtest/gtest.h>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Saving/Player.h"
#include "host/FileSystem.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

using namespace Norvane;
typedef XMLDocument::XMLElement XMLElement;

namespace {

const char* const kFreshPreferences =
    "<Preferences>\n"
    "    <MusicVolume>0.5</MusicVolume>\n"
    "    <SoundVolume>0.5</SoundVolume>\n"
    "    <Fullscreen>1</Fullscreen>\n"
    "    <CustomCursor>1</CustomCursor>\n"
    "</Preferences>";

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { CLog::Instance().Open(dir.Path() + "/Log.html"); }

    // A state file as the game writes it: states, then preferences.
    std::string SaveStateFile(const SPlayer& player, const std::string& name)
    {
        XMLDocument document("GameState");
        player.gameState.SaveToElement(*document.GetRootElement());
        player.SavePreferences(*document.GetRootElement());
        const std::string path = dir.Path() + "/" + name;
        document.Save(path);
        return path;
    }

    TempDir dir;
};

}  // namespace

TEST_F(PlayerTest, NewRecordHasDefaultPreferencesAppendedAfterTheStates)
{
    SPlayer player("Ann", dir.Path() + "/missing.xml");
    EXPECT_EQ("Ann", player.name);
    EXPECT_EQ(0.5f, player.preferences.musicVolume);
    EXPECT_EQ(0.5f, player.preferences.soundVolume);
    EXPECT_TRUE(player.preferences.fullscreen);
    EXPECT_TRUE(player.preferences.customCursor);

    XMLElement root("GameState");
    player.gameState.SaveToElement(root);
    player.SavePreferences(root);
    auto data = root.GetElements().at(0);
    ASSERT_EQ(2u, data->GetElements().size());
    EXPECT_EQ("Tags", data->GetElements()[0]->GetName());
    EXPECT_EQ(kFreshPreferences, data->GetElements()[1]->GetString(""));
}

TEST_F(PlayerTest, StatesAndPreferencesRoundTripThroughTheStateFile)
{
    std::string path;
    {
        SPlayer player("Bob", dir.Path() + "/unused.xml");
        player.gameState.AddState("level", "2");
        player.preferences = {0.3333333f, 0.00005f, false, true};
        path = SaveStateFile(player, "bob.xml");
    }
    EXPECT_FALSE(host::Exists(dir.Path() + "/unused.xml")) << "a record never saves its store on its own";
    EXPECT_NE(std::string::npos, FileContents(path).find("<SoundVolume>5e-005</SoundVolume>"));

    SPlayer loaded("Bob", path);
    loaded.LoadPreferences(path);
    EXPECT_TRUE(loaded.gameState.HasState("level"));
    EXPECT_FLOAT_EQ(0.333333f, loaded.preferences.musicVolume);
    EXPECT_FLOAT_EQ(0.00005f, loaded.preferences.soundVolume);
    EXPECT_FALSE(loaded.preferences.fullscreen);
    EXPECT_TRUE(loaded.preferences.customCursor);
}

TEST_F(PlayerTest, DestroyingARecordLeavesItsStateFileAsItWas)
{
    const std::string path = dir.Put("state.xml", "<GameState><Checksum Value=\"1\"/></GameState>");
    {
        SPlayer player("Cy", path);
        player.gameState.AddState("changed", "1");
    }
    EXPECT_EQ("<GameState><Checksum Value=\"1\"/></GameState>", FileContents(path));
}

TEST_F(PlayerTest, SavePreferencesUpdatesInPlaceOrAddsToEveryData)
{
    SPlayer player("Di", dir.Path() + "/missing.xml");
    player.preferences.musicVolume = 1.0f;
    player.preferences.fullscreen = false;

    XMLDocument partial("");
    ASSERT_TRUE(partial.Load(dir.Put("partial.xml",
        "<GameState><Data><Preferences><Other>x</Other><MusicVolume>0.1</MusicVolume></Preferences>"
        "</Data><Data/></GameState>")));
    player.SavePreferences(*partial.GetRootElement());
    EXPECT_EQ("<GameState>\n    <Data>\n        <Preferences>\n            <Other>x</Other>\n"
              "            <MusicVolume>1</MusicVolume>\n        </Preferences>\n    </Data>\n"
              "    <Data/>\n</GameState>",
              partial.GetRootElement()->GetString(""));

    XMLElement twoData("GameState");
    twoData.AddElement(new XMLElement("Data"));
    twoData.AddElement(new XMLElement("Checksum"));
    twoData.AddElement(new XMLElement("Data"));
    player.SavePreferences(twoData);
    EXPECT_EQ(1u, twoData.GetElements()[0]->GetElements().size());
    EXPECT_EQ(0u, twoData.GetElements()[1]->GetElements().size());
    EXPECT_EQ(1u, twoData.GetElements()[2]->GetElements().size());
    EXPECT_NE(std::string::npos, twoData.GetString("").find("<Fullscreen>0</Fullscreen>"));

    XMLElement noData("GameState");
    player.SavePreferences(noData);
    EXPECT_EQ("<GameState/>", noData.GetString(""));
}

TEST_F(PlayerTest, LoadPreferencesKeepsWhatTheFileDoesNotHold)
{
    SPlayer player("Ed", dir.Path() + "/missing.xml");
    player.preferences = {0.2f, 0.7f, false, false};
    player.LoadPreferences(dir.Path() + "/missing.xml");
    player.LoadPreferences(dir.Put("partial.xml",
        "<GameState><Data><Preferences><SoundVolume>90d</SoundVolume><CustomCursor>true</CustomCursor>"
        "</Preferences></Data></GameState>"));
    EXPECT_FLOAT_EQ(0.2f, player.preferences.musicVolume);
    EXPECT_NEAR(1.5707963f, player.preferences.soundVolume, 1e-6f);
    EXPECT_FALSE(player.preferences.fullscreen);
    EXPECT_TRUE(player.preferences.customCursor);
}

// Texts an earlier build wrote for volumes that were no finite numbers: each
// would read as 0 and leave the game silent.
TEST_F(PlayerTest, ANonFiniteVolumeInTheFileKeepsTheDefaultWithARow)
{
    for (const char* text : {"nan", "-nan", "inf", "-inf", " Infinity", "NAN(1)"}) {
        SPlayer player("Gil", dir.Path() + "/missing.xml");
        player.LoadPreferences(dir.Put("volumes.xml", std::string("<GameState><Data><Preferences><MusicVolume>") +
                                                          text + "</MusicVolume><SoundVolume>" + text +
                                                          "</SoundVolume></Preferences></Data></GameState>"));
        EXPECT_EQ(0.5f, player.preferences.musicVolume) << text;
        EXPECT_EQ(0.5f, player.preferences.soundVolume) << text;
    }
    const std::string log = FileContents(dir.Path() + "/Log.html");
    EXPECT_NE(std::string::npos, log.find("MusicVolume")) << log;
    EXPECT_NE(std::string::npos, log.find("SoundVolume")) << log;
}

TEST_F(PlayerTest, SavePreferencesToFileRewritesOnlyReadableFiles)
{
    SPlayer player("Flo", dir.Path() + "/missing.xml");
    player.preferences.soundVolume = 0.25f;
    const std::string path = dir.Put("flo.xml", "<GameState><Data><Tags/></Data></GameState>");
    player.SavePreferencesToFile(path);
    EXPECT_NE(std::string::npos, FileContents(path).find("<SoundVolume>0.25</SoundVolume>"));

    const std::string broken = dir.Put("broken.xml", "<GameState><Data>");
    player.SavePreferencesToFile(broken);
    EXPECT_EQ("<GameState><Data>", FileContents(broken));
}

TEST(PreferenceText, ParsesBoolsAndFloats)
{
    const struct {
        const char* text;
        bool value;
    } bools[] = {{"true", true}, {"1", true}, {"false", false}, {"0", false},
                 {"TRUE", false}, {"2", true}, {"", false}};
    for (const auto& c : bools)
        EXPECT_EQ(c.value, ParseBoolText(c.text)) << '"' << c.text << '"';

    const struct {
        const char* text;
        float value;
    } floats[] = {{"0.25", 0.25f},       {"90d", 90 * 0.017453292f}, {"-180d", -180 * 0.017453292f},
                  {"1d5", 1.0f},         {"dd", 0.0f},               {"d", 0.0f},
                  {" 2.5 ", 2.5f},       {"abc", 0.0f}};
    for (const auto& c : floats)
        EXPECT_FLOAT_EQ(c.value, ParseFloatText(c.text)) << '"' << c.text << '"';
}
