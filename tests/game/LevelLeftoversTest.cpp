// What a level leaves when it ends: a tool in the player's hand and an
// object whose find the level refused end with it, and a level still alive
// when the application goes finds no "APP" any more.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "src/Base/GameApp.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "tests/game/PlayFieldFixture.h"

namespace {

using Norvane::CEntityRef;
using testsupport::PlayFieldFixture;

class LevelLeftoversTest : public PlayFieldFixture
{
protected:
    // Destroys the level the fixture holds and lets three frames pass so the destruction is
    // carried out before the checks; the handle is then cleared so nothing later reaches the ended
    // level.
    void EndLevel()
    {
        level->DestroySelf();
        for (int i = 0; i < 3; ++i)
            Frame();
        level = nullptr;
    }
};

TEST_F(LevelLeftoversTest, TheToolInHandEndsWithItsLevel)
{
    // The script makes a saw on the play field and reports it found as a tool, so the inventory
    // gets a tool entry for "saw".
    Load("play_field:OnToolFound('saw', play_field:CreateObject('saw', CreateAnimationByTextureName(box),"
         " 10, 16, 3, 0, 1, 1), nil)");
    Frame();
    // Taken before the saw goes into the hand; the reference turns null once the object is
    // destroyed, which is what the last check reads.
    CEntityRef<CGameObject> saw(level->GetInventory()->FindToolInfo("saw")->GetTool());
    // Putting the tool in hand takes it off its parent, as the next check expects.
    Run("play_field:SetTool('saw')");
    ASSERT_NE(nullptr, saw.Get());
    EXPECT_EQ(nullptr, saw.Get()->GetParent()) << "in hand: detached";
    Calls();
    EndLevel();
    EXPECT_EQ(nullptr, saw.Get());
}

TEST_F(LevelLeftoversTest, ARefusedFindLeavesTheObjectInTheSceneAndItEndsWithTheLevel)
{
    Load("play_field:CreateObject('stray', CreateAnimationByTextureName(box), 40, 40, 1, 0, 1, 1)");
    CEntityRef<CGameObject> stray(PlayField()->GetObject("stray"));
    // No task on this level lists "stray", so the find is refused and logged, and the object stays
    // where it was.
    Run("play_field:OnObjectFound(play_field:GetObject('stray'))");
    Calls();
    EXPECT_TRUE(Logged("no task holds the object"));
    ASSERT_NE(nullptr, stray.Get());
    EXPECT_EQ(PlayField(), stray.Get()->GetParent()) << "still in the scene";
    // The object still answers a look-up at its own place in the scene.
    EXPECT_EQ("stray", NameAt(40, 40));
    EndLevel();
    // It was never detached, so it goes with the level's scene.
    EXPECT_EQ(nullptr, stray.Get());
}

// A level alive when the application goes: its end runs after the
// application part is gone.
TEST(LevelAtExit, FindsNoApplicationInTheScripts)
{
    // Kept so the test can restore the working folder that EnterLevelFolder changes.
    const std::filesystem::path previous = std::filesystem::current_path();
    TempDir folder;
    // The player data home points into the temporary folder, and the display size is fixed for the
    // application's start-up.
    ScopedEnv dataHome{"XDG_DATA_HOME", folder.Path() + "/data-home"};
    ScopedEnv display{"GAME_DISPLAY_OVERRIDE", "1600x1200"};
    // An empty constants script is put in place for the start-up to find.
    folder.Put("data/Scripts/Constants.lua", "");
    // The level's OnDestroy stores what APP is at that moment and, through pcall, whether a method
    // call on it still works, so the failed call is caught in the script.
    folder.Put("exit_level.lua", "level = {}\n"
                                 "function level:OnDestroy()\n"
                                 "  app_at_end = tostring(APP)\n"
                                 "  reached = pcall(function() return APP:GetCursorMode() end)\n"
                                 "end\n"
                                 "function ExitLevel(name) return level end\n");
    testsupport::EnterLevelFolder(folder);
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    {
        // The block ends the application's lifetime; the level made inside is not destroyed by the
        // test, so its end runs while the application goes.
        GameApp app;
        ASSERT_TRUE(app.Initiate());
        // Not kept by the test: the entity manager holds the new screen.
        new CLevelScreen("ExitLevel", "exit_level.lua");
    }
    // Both results are turned into strings in Lua so the C++ side can read them as strings even
    // when they are nil or false.
    scripts->DoString("app_text = tostring(app_at_end) reached_text = tostring(reached)");
    lua_State* L = scripts->GetState();
    // "nil": APP no longer named the application when the level ended; "false": the pcall failed.
    EXPECT_EQ("nil", luabind::object_cast<std::string>(luabind::globals(L)["app_text"]));
    EXPECT_EQ("false", luabind::object_cast<std::string>(luabind::globals(L)["reached_text"]));
    // The globals are cleared so later tests sharing this Lua state do not see them.
    scripts->DoString("level = nil app_at_end = nil reached = nil ExitLevel = nil");
    std::filesystem::current_path(previous);
}

}  // namespace
