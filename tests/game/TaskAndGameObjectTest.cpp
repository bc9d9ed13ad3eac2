// Tasks and the game's objects as the scripts use them, and the factory
// that makes every object of a scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Base/Factory.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/Task.h"
#include "support/EntityTestSupport.h"
#include "support/LogInTempFolder.h"
#include "support/TempDir.h"

namespace {

using Norvane::CScriptManager;

// Runs script text and gives back the global "result" as text.
std::string RunForResult(const std::string& script)
{
    CScriptManager* scripts = CScriptManager::Instance();
    // Going through the shared script manager means every test's globals live in one script state.
    scripts->DoString("result = nil\n" + script);
    luabind::object result = luabind::globals(scripts->GetState())["result"];
    // Only a string counts, so each script builds its answer with ".." into text; a number or nil
    // left in "result" reads as "(no result)".
    return luabind::type(result) == LUA_TSTRING ? luabind::object_cast<std::string>(result) : "(no result)";
}

class TaskTest : public ::testing::Test
{
protected:
    TaskTest()
    {
        CLocalization::Instance().AddString("TASK_KEY", "Key");
        CLocalization::Instance().AddString("TASK_KEYS", "Keys");
        // An empty localization, so the console test can check the warning for it.
        CLocalization::Instance().AddString("TASK_EMPTY", "");
        // The console keeps its history in the engine's data folder.
        m_engine.UseDataFolder(m_folder.Path() + "/");
        // The console is made only after the data folder points into the temporary folder, so its
        // history is kept there.
        Norvane::CConsole::Instance();
    }

    // The console lines printed while the call ran.
    template <class Call>
    std::vector<std::string> ConsoleLinesOf(Call&& call)
    {
        // Printing the mark first lets the lines of the call be told apart from older console
        // output.
        const std::string mark = "-- mark --";
        Norvane::PrintToConsole(mark);
        call();
        // The newest line comes first.
        const auto& lines = Norvane::CConsole::Instance()->GetOutputLines();
        // The output lists the newest line first, so the lines printed during the call run from
        // the front up to the mark; reversing puts them in the order they were printed.
        std::vector<std::string> added(lines.begin(), std::find(lines.begin(), lines.end(), mark));
        std::reverse(added.begin(), added.end());
        return added;
    }

    TempDir m_folder;
    testsupport::TestEngine m_engine;
    testsupport::LogInTempFolder m_log;
};

TEST_F(TaskTest, ObjectsMoveFromToFindToInFlightAndCountOnce)
{
    // The trace: a name added twice counts once (1); once found, the task is no longer active and
    // no longer has "key" (false false 0); the plural text stays the key "TASK_KEYS" (1); a task
    // made with one key has an empty plural (true).
    EXPECT_EQ("1 true false 0 1 true", RunForResult(R"(
        local task = CTask("TASK_KEY", "TASK_KEYS", true)
        task:AddObject("key")
        task:AddObject("key")
        local counted = task:GetNumberOfObjects()
        task:OnObjectFound("key")
        task:OnObjectFound("never listed")
        result = counted .. " " .. tostring(task:IsActiveObjectTask()) .. " " .. tostring(task:HasObject("key"))
            .. " " .. task:GetNumberOfObjects() .. " " .. (task:GetTextPlural() == "TASK_KEYS" and 1 or 0)
            .. " " .. tostring(CTask("TASK_KEY"):GetTextPlural() == "")
    )"));

    CTask task("TASK_KEY", "TASK_KEYS");
    task.AddObject("cup");
    task.OnObjectFound("cup");
    task.OnObjectFound("never listed");
    // "cup" and "never listed" are both in flight after being found, so the count is 2; the cup
    // reaching the panel brings it to 1.
    EXPECT_EQ(2, task.GetNumberOfFlyingObjects()) << "a name not to be found still flies";
    task.OnObjectReachedPanel("cup");
    EXPECT_EQ(1, task.GetNumberOfFlyingObjects());
    EXPECT_FALSE(task.IsActiveObjectTask());
}

TEST_F(TaskTest, MissingAndEmptyLocalizationsAreReportedOnTheConsole)
{
    Norvane::CConsole::Instance()->SetVisible(false);
    const std::vector<std::string> lines = ConsoleLinesOf([] { CTask task("TASK_MISSING", "TASK_EMPTY"); });
    EXPECT_EQ((std::vector<std::string>{"ERROR: std::string \"TASK_MISSING\" was not found in localization",
                                        "WARNING: std::string \"TASK_EMPTY\" has empty localization"}),
              lines);
    EXPECT_TRUE(Norvane::CConsole::Instance()->IsVisible()) << "the console is shown";

    EXPECT_TRUE(ConsoleLinesOf([] { CTask task("TASK_KEY"); }).empty()) << "one key: no plural text asked for";
}

TEST_F(TaskTest, GameObjectsKeepAClampedMaximumOpacityOfTheirOwn)
{
    Norvane::CFactory factory;
    Norvane::CGameObjectBase* made = factory.CreateGameObject("cup", nullptr, 1, 2, 3, 0, 1, 1);
    auto* object = dynamic_cast<CGameObject*>(made);
    ASSERT_NE(nullptr, object) << "the factory makes the game's objects";
    EXPECT_EQ("cup", object->GetName());
    object->SetOpacity(0.25f);

    luabind::globals(CScriptManager::Instance()->GetState())["object"] = object;
    // The trace: the maximum starts at 1, 1.5 is clamped to 1 and -0.2 to 0, while the opacity set
    // earlier stays 0.25.
    EXPECT_EQ("1 1 0 0.25", RunForResult(R"(
        local first = object:GetMaxOpacity()
        object:SetMaxOpacity(1.5)
        local high = object:GetMaxOpacity()
        object:SetMaxOpacity(-0.2)
        result = first .. " " .. high .. " " .. object:GetMaxOpacity() .. " " .. object:GetOpacity()
    )"));
    // Setting the global to nil keeps later scripts in the shared state from reaching this object.
    luabind::globals(CScriptManager::Instance()->GetState())["object"] = luabind::object();
}

}  // namespace
