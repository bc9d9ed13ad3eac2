/*
 * Tests the script bindings of the game-state store, its records and the player by running Lua
 * chunks through CScriptManager. The fixture sends every console line that a script error prints
 * into a vector. It also gives each chunk a `folder` global inside a temporary directory and reads
 * results back from Lua globals as strings. Each test runs its chunks, then checks the collected
 * errors and the strings the chunks left behind.
 */
#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Saving/Player.h"
#include "host/FileSystem.h"
#include "support/TempDir.h"

using namespace Norvane;

namespace {

// Runs chunks through the program's script host and collects the console
// lines that script errors print.
class GameStateBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opens the log inside the temp dir; the first callback receives each console line that
        // script errors print, and the tests read only that vector.
        CLog::Instance().Open(dir.Path() + "/Log.html");
        CScriptManager::SetConsole([this](const std::string& line) { errors.push_back(line); }, [] {});
        scripts = CScriptManager::Instance();
        // Every chunk builds its file paths from `folder`, so all saves stay inside the temp dir.
        luabind::globals(scripts->GetState())["folder"] = dir.Path();
    }
    void TearDown() override
    {
        // The tests point `player` at an SPlayer on their own stack, which no longer exists at
        // this point, so the global is dropped first. Two collections are needed because a record
        // keeps its store alive, so the store only goes in the second cycle. This runs before the
        // console is unhooked.
        Run("player = nil collectgarbage('collect') collectgarbage('collect')");
        CScriptManager::SetConsole(nullptr, nullptr);
    }

    void Run(const std::string& chunk) { scripts->DoString(chunk); }
    // Reads a global that a chunk set; the chunks build every result as a Lua string, so one cast
    // serves them all.
    std::string Global(const char* name)
    {
        return luabind::object_cast<std::string>(luabind::globals(scripts->GetState())[name]);
    }

    TempDir dir;
    CScriptManager* scripts = nullptr;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(GameStateBindingsTest, ScriptsKeepStatesWithAndWithoutTags)
{
    // Trace: found gets key and map, the record picks up lamp through the store, and map is
    // removed, leaving key,lamp with size 2. level exists only under Chapter, so HasState("level")
    // with the default tag is false. gone was added and removed under the default tag. Loading
    // copy.xml succeeds; loading the missing none.xml fails and leaves the store as it was, so the
    // later Clear checks still see found.
    Run(R"(
        local store = CGameState(folder .. "/script.xml")
        store:AddState("found", "key")
        store:AddState("found", "map")
        store:SetState("level", "2", "Chapter")
        store:SetState("level", "3", "Chapter")
        local record = store:GetState("found")
        record:AddValue("lamp")                     -- changes the store's own record
        store:RemoveStateValue("found", "map")
        store:AddState("gone", "1", DEFAULT_TAG_NAME)
        store:RemoveState("gone")
        results = DEFAULT_TAG_NAME .. " " .. record:GetSize() .. ":" .. record:Get(0) .. "," .. record:Get(1) ..
                  " " .. store:GetState("level", "Chapter"):Get(0) ..
                  " " .. tostring(store:HasState("found")) .. tostring(store:HasState("level")) ..
                  tostring(store:HasState("level", "Chapter")) .. tostring(store:HasState("gone")) ..
                  " " .. store:GetPath()
        store:Save(folder .. "/copy.xml")
        local loaded = CGameState(folder .. "/none.xml")
        loaded_ok = tostring(loaded:Load(folder .. "/copy.xml")) .. tostring(loaded:Load(folder .. "/none.xml"))
        loaded:Clear("Chapter")
        cleared = tostring(loaded:HasState("level", "Chapter")) .. tostring(loaded:HasState("found"))
        loaded:Clear()
        cleared = cleared .. tostring(loaded:HasState("found"))
        local free = CGameStateRecord()
        free:AddValue("x")
        free_record = free:GetSize() .. tostring(free:HasValue("x")) .. "[" .. free:Get(5) .. "]"
    )");
    // The text after << is only built when the check fails, so front() is only called on a
    // non-empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ("Default 2:key,lamp 3 truefalsetruefalse " + dir.Path() + "/script.xml", Global("results"));
    EXPECT_EQ("truefalse", Global("loaded_ok"));
    EXPECT_EQ("falsetruefalse", Global("cleared"));
    // Get(5) past the end of a one-value record yields an empty string, hence the empty brackets.
    EXPECT_EQ("1true[]", Global("free_record"));
}

TEST_F(GameStateBindingsTest, ScriptStoresSaveThemselvesWhenCollected)
{
    Run(R"(
        local store = CGameState(folder .. "/collected.xml")
        store:AddState("s", "v")
        held = store:GetState("s")      -- keeps the store alive
        store = nil
        collectgarbage("collect")
    )");
    // After one collection the record in `held` still keeps the store alive, so nothing has been
    // saved yet.
    EXPECT_FALSE(host::Exists(dir.Path() + "/collected.xml"));
    // The record goes in one cycle, the store it kept alive in the next.
    Run("held:AddValue('w') held = nil collectgarbage('collect') collectgarbage('collect')");
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The store saved itself to its own path when it was collected, and an empty path keeps this
    // reader from saving back. Its two values, v and w, show that the value added through the
    // record after the script dropped the store reached the file.
    CGameState saved(dir.Path() + "/collected.xml");
    saved.SetPath("");
    ASSERT_TRUE(saved.HasState("s"));
    EXPECT_EQ(2u, saved.GetState("s").GetSize());
}

TEST_F(GameStateBindingsTest, PlayerRecordsShareTheirStoreWithScripts)
{
    SPlayer player("Ann", dir.Path() + "/ann.xml");
    // The global points at a stack object, which TearDown clears before collecting.
    luabind::globals(scripts->GetState())["player"] = &player;
    // gameState is the SPlayer's own store, so door lands there. Assigning other copies other's
    // states and path into that store, so door is gone, after never reaches other, and the path
    // becomes other.xml.
    Run(R"(
        player_name = player.name
        player.gameState:AddState("door", "open")
        local other = CGameState(folder .. "/other.xml")
        other:AddState("copied", "1")
        player.gameState = other
        player.gameState:AddState("after", "1")
        other_after = tostring(other:HasState("after"))
    )");
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Writing name must raise a script error and leave the C++ field unchanged.
    Run("player.name = 'Bob'");
    EXPECT_FALSE(errors.empty()) << "the name is read-only";
    EXPECT_EQ("Ann", player.name);

    EXPECT_EQ("Ann", Global("player_name"));
    EXPECT_EQ("false", Global("other_after")) << "assignment copies the store";
    EXPECT_FALSE(player.gameState.HasState("door"));
    EXPECT_TRUE(player.gameState.HasState("copied"));
    EXPECT_TRUE(player.gameState.HasState("after"));
    EXPECT_EQ(dir.Path() + "/other.xml", player.gameState.GetPath());
}

// A record a script still holds after its store dropped it is refused with a
// script error; one its store still has keeps working.
TEST_F(GameStateBindingsTest, AStaleRecordFailsAsAScriptError)
{
    struct Case {
        const char* name;
        const char* drop;  // runs with `store` and the record of state "a"
        bool stale;
    };
    const Case cases[] = {
        {"RemoveState", "store:RemoveState('a')", true},
        {"RemoveStateValue of the last value", "store:RemoveStateValue('a', '1')", true},
        {"Clear", "store:Clear()", true},
        {"Clear of its tag", "store:Clear(DEFAULT_TAG_NAME)", true},
        {"Load", "store:Save(folder .. '/saved.xml') store:Load(folder .. '/saved.xml')", true},
        {"removed and added again", "store:RemoveState('a') store:AddState('a', '2')", true},
        {"player's store replaced", "player.gameState = CGameState('')", true},
        {"Load of a missing file", "store:Load(folder .. '/missing.xml')", false},
        {"RemoveStateValue of another value", "store:AddState('a', '2') store:RemoveStateValue('a', '2')", false},
        {"Clear of another tag", "store:Clear('Other')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only this round's errors count toward the checks below.
        errors.clear();
        // A fresh player with an empty path each round, so its store starts empty and is never
        // saved.
        SPlayer player("Ann", "");
        luabind::globals(scripts->GetState())["player"] = &player;
        // Cases that replace the player's store need `store` to be that store, so the chunk uses
        // player.gameState whenever the drop text mentions player.
        const bool playersStore = std::string(c.drop).find("player") != std::string::npos;
        Run(std::string("store = ") + (playersStore ? "player.gameState" : "CGameState('')") + "\n"
            "store:AddState('a', '1')\n"
            "record = store:GetState('a')\n" +
            c.drop);
        ASSERT_TRUE(errors.empty()) << errors.front();
        // The write and the reads run as separate chunks, so a stale record must fail each of them
        // on its own.
        Run("record:AddValue('x')");
        Run("size = tostring(record:GetSize()) .. tostring(record:HasValue('x')) .. record:Get(0)");
        // In the removed-and-added case a state named a exists again, yet the held record is still
        // refused: a new state with the same name does not revive it.
        if (c.stale) {
            // Each failed chunk prints its message twice.
            ASSERT_EQ(4u, errors.size());
            for (const std::string& error : errors)
                EXPECT_NE(std::string::npos, error.find("the state is no longer in its store")) << error;
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
            // The record kept 1 and gained x: size 2, x found, first value 1.
            EXPECT_EQ("2true1", Global("size"));
        }
        // Drops this round's globals and collects twice before this round's stack player goes away
        // at the end of the loop body.
        Run("store = nil record = nil player = nil collectgarbage('collect') collectgarbage('collect')");
    }
}
