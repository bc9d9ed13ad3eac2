// Entering a level: the loading screen that builds it, the level screen's
// construction from C++ and from scripts, and the debug key that completes
// a level, read with real queued key input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "game/LevelFixture.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/LevelLoader.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/Panel.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "support/SdlEvents.h"
#include "support/SharedPal.h"

namespace {

using Norvane::CEntityRef;
using testsupport::LevelFixture;

// The shared level fixture, unchanged; each test makes its own level or loader.
class LevelLoaderTest : public LevelFixture
{
};

TEST_F(LevelLoaderTest, StartLevelLoadingRemovesTheOldLevelThenBuildsTheNewOneAndMakesItCurrent)
{
    // DestroyCurrentLevel is replaced by a recorder so the order of the old level's removal and
    // the new level's OnLoaded shows in Calls; 0.25 is the fade time the later steps measure.
    Run("function DestroyCurrentLevel() Note('DestroyCurrentLevel') end"
        " loader = StartLevelLoading('TestLevel', 'data/Scripts/levels/test.lua', true, '', 0.25, 1)"
        " Note(tostring(GM:GetCurrentScreen() == loader))");
    EXPECT_EQ("true", Calls()) << "the loader is the current screen at once";
    auto* loader = dynamic_cast<CLevelLoader*>(CGameManager::Instance().GetCurrentScreen());
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ("TestLevel", loader->GetLevelName());
    // A reference, so the test can see when the loader is destroyed.
    const CEntityRef<CLevelLoader> loaderRef(loader);

    // Seven frames of 1/32 s make 0.21875 s, one frame short of the 0.25 s fade, so nothing may
    // have happened yet.
    RunFor(0.25f - kDt);
    EXPECT_EQ("", Calls()) << "nothing before the fade time";
    // Within three more frames the current screen must be a level screen.
    ASSERT_TRUE(RunUntil([] { return dynamic_cast<CLevelScreen*>(CGameManager::Instance().GetCurrentScreen()); },
                         3 * kDt));
    // The recorder appends the current screen's name to OnLoaded, so "current=TestLevel" shows the
    // new level was already current when told.
    EXPECT_EQ("DestroyCurrentLevel;OnLoaded current=TestLevel", Calls())
        << "the old level goes first; the new one is current when told";
    EXPECT_EQ("TestLevel", CGameManager::Instance().GetCurrentScreen()->GetName());

    RunFor(0.5f);
    EXPECT_FALSE(loaderRef.Get()) << "the loading screen is gone after its fade-out";
    // Drops the script's reference to the loader.
    Run("loader = nil");
}

TEST_F(LevelLoaderTest, TheLevelBuildsItsPartsInOrderRunsItsScriptAndAsksForItsScriptObject)
{
    // MakeLevel has already checked that the panel holds every panel part.
    const CEntityRef<CLevelScreen> made = MakeLevel();
    ASSERT_TRUE(made.Get());
    // Copied into a vector so the children can be indexed; the first three must be the inventory,
    // the panel and the play field, in that order.
    std::vector<TIRQFramework::CEntity*> parts(made.Get()->GetChilds().begin(), made.Get()->GetChilds().end());
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(made.Get()->GetInventory(), dynamic_cast<CInventory*>(parts[0]));
    EXPECT_EQ(made.Get()->GetPanel(), dynamic_cast<CPanel*>(parts[1]));
    EXPECT_EQ(made.Get()->GetPlayField(), dynamic_cast<CPlayField*>(parts[2]));
    // The play field is named after the level's script file.
    EXPECT_EQ("data/Scripts/levels/test.lua", made.Get()->GetPlayField()->GetName());
    EXPECT_EQ("TestLevel", made.Get()->GetName());
    EXPECT_NE(std::string::npos, log.Text().find("Loading: TestLevel"));

    // The level script stores the argument its function was called with in test_level_argument.
    Run("Note(test_level_argument)");
    EXPECT_EQ("TestLevel", Calls()) << "the level's function gets the level's name";
    // The script object is the table the level's function returns.
    EXPECT_TRUE(made.Get()->GetScriptObject() ==
                luabind::globals(Norvane::CScriptManager::Instance()->GetState())["level_object_for_test"]);
}

TEST_F(LevelLoaderTest, AScriptMadeLevelBelongsToTheEntityManagerUntilItDestroysItself)
{
    // Checks that QuestionListener is declared to scripts; the screen made here is not kept in any
    // variable and collectgarbage collects the Lua value, so only the entity manager can keep it.
    Run("QuestionListener_declared = QuestionListener ~= nil"
        " CLevelScreen('TestLevel', 'data/Scripts/levels/test.lua')"
        " collectgarbage('collect')");
    // Two frames for the entity manager to take the new screen in.
    RunFor(2 * kDt);
    CLevelScreen* made = FindEntity<CLevelScreen>();
    ASSERT_NE(nullptr, made) << "kept by the manager, not by the script value";
    EXPECT_TRUE(luabind::object_cast<bool>(
        luabind::globals(Norvane::CScriptManager::Instance()->GetState())["QuestionListener_declared"]));

    const CEntityRef<CLevelScreen> ref(made);
    // The screen is handed to Lua so it destroys itself from a script; "made = nil" then drops
    // that reference.
    luabind::globals(Norvane::CScriptManager::Instance()->GetState())["made"] = made;
    Run("made:DestroySelf() made = nil");
    RunFor(kDt);
    EXPECT_FALSE(ref.Get());
    // OnDestroy is the only recorded call of this level's life.
    EXPECT_EQ("OnDestroy", Calls());
}

// The debug key with real queued key input on the started platform layer,
// and the ini file the game reads every frame.
struct CheatCase {
    // Shown as the case's name in test output through PrintTo.
    const char* name;
    // Written as "CheatsEnabled=<value>" under [System].
    const char* iniValue;  // null: no entry
    // How many OnAllItemsFound calls two F10 presses must give.
    int callsForTwoPresses;
};

// Lets the test output name each case instead of printing its bytes.
void PrintTo(const CheatCase& c, std::ostream* out) { *out << c.name; }

class LevelCheatTest : public LevelFixture, public ::testing::WithParamInterface<CheatCase>
{
protected:
    void SetUp() override
    {
        // One started platform layer, shared between tests.
        pal = testsupport::SharedStartedPal();
        ASSERT_NE(nullptr, pal);
        // Events left from earlier use are pumped in and thrown away so only the keys this test
        // pushes arrive.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        LevelFixture::SetUp();
        // With no value the [System] section holds an empty line and no CheatsEnabled entry.
        const std::string entry = GetParam().iniValue ? std::string("CheatsEnabled=") + GetParam().iniValue : "";
        // Put returns the written file's path, which the platform layer is told to read as its ini
        // file.
        pal->System_SetStateString(PAL_INIFILE, folder.Put("app.ini", "[System]\n" + entry + "\n").c_str());
        ASSERT_TRUE(MakeLevel().Get());
        // One task with an object not yet found, so the level has something left to complete.
        level.Get()->AddTask(Task("TASK_CUP", {"cup"}));
        // One frame before any key goes in.
        InputFrame();
    }

    void TearDown() override
    {
        // The platform layer stops reading an ini file of a folder about to be removed.
        pal->System_SetStateString(PAL_INIFILE, "");
        LevelFixture::TearDown();
    }

    // The platform layer takes the queued events, then the level's clock
    // steps once inside its frame.
    void InputFrame()
    {
        // The frame function is a lambda without captures, so the fixture reaches it through this
        // static, set only while System_Start runs.
        static LevelCheatTest* running = nullptr;
        running = this;
        pal->System_SetStateFunc(PAL_FRAMEFUNC, [] {
            running->Step();
            return true;
        });
        // System_Start runs the frame function, which steps the clock once and returns true to end
        // this frame's run.
        EXPECT_TRUE(pal->System_Start());
        running = nullptr;
    }

    int AllFoundCalls()
    {
        // Counts lines equal to "OnAllItemsFound" exactly; no object is watched, so the recorder
        // adds no suffix.
        Run("count = 0 for _, line in ipairs(calls) do if line == 'OnAllItemsFound' then count = count + 1 end end");
        return luabind::object_cast<int>(luabind::globals(Norvane::CScriptManager::Instance()->GetState())["count"]);
    }

    PAL* pal = nullptr;
};

TEST_P(LevelCheatTest, F10CompletesTheLevelOnlyWhenCheatsAreEnabled)
{
    // Each press is key down, one frame with the key held, then key up; with cheats on each press
    // counts once, giving 2.
    for (int press = 0; press < 2; ++press) {
        sdl_events::PushKey(true, SDLK_F10, SDL_SCANCODE_F10);
        InputFrame();
        InputFrame();  // held, not pressed again
        sdl_events::PushKey(false, SDLK_F10, SDL_SCANCODE_F10);
        InputFrame();
    }
    EXPECT_EQ(GetParam().callsForTwoPresses, AllFoundCalls());
    ASSERT_TRUE(level.Get());
    // F10 only called OnAllItemsFound: no objects started flying and the task still holds its
    // object.
    EXPECT_EQ(0, level.Get()->GetFlyingCount()) << "nothing else changes";
    EXPECT_TRUE(level.Get()->HasTaskObjects());
}

// A missing entry and "0" both leave F10 without effect; only "1" enables it.
INSTANTIATE_TEST_SUITE_P(Ini, LevelCheatTest,
                         ::testing::Values(CheatCase{"Missing", nullptr, 0}, CheatCase{"Off", "0", 0},
                                           CheatCase{"On", "1", 2}));

}  // namespace
