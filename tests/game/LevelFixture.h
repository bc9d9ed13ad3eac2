#pragma once
// A hidden-object level on a stepped clock: an application with the game's
// object factory and a real entity manager, run in a temporary folder that
// holds the panel's, the inventory's and the level's scripts. The level's
// script object records the calls a test looks at ("Method arg ..."); every
// other method it is asked for does nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Norvane/AppKit/Application.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "src/Base/Factory.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/Panel.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/Task.h"
#include "game/PlayerFilesFolder.h"
#include "support/LogInTempFolder.h"
#include "support/TempDir.h"

namespace testsupport {

class LevelApplication : public Norvane::CApplication
{
public:
    LevelApplication()
    {
        m_pEntityManager = new Norvane::CEntityManager;
        SetFactory(new Norvane::CFactory);
    }
    Norvane::CEntityManager& Manager() { return *m_pEntityManager; }
    // Where the engine's files go (with a trailing '/'); read by what is made
    // after this.
    void UseDataFolder(const std::string& folder) { m_dataFolder = folder; }
};

// The panel's objects that the level and the panel look up by name.
struct PanelPart {
    const char* name;
    float x, y, z, layer;
};

const PanelPart kPanelParts[] = {
    {"background", 512, 700, 5, 20}, {"cornice", 512, 650, 30, 0},   {"button_down_r", 980, 700, 8, 0},
    {"button_down_l", 40, 700, 8, 0}, {"left", 120, 700, 8, 0},       {"timer_back1", 900, 690, 1, 0},
    {"timer_back2", 900, 690, 1.5f, 0}, {"timer_filled", 900, 690, 4, 0},
};

inline std::string PanelScript()
{
    std::string text = "function PanelOnSceneLoad(panel)\n";
    for (const PanelPart& part : kPanelParts)
        text += "  local " + std::string(part.name) + " = panel:CreateObject('" + part.name + "', nil, " +
                std::to_string(part.x) + ", " + std::to_string(part.y) + ", " + std::to_string(part.z) +
                ", 0, 1, 1)\n  if " + part.name + " then " + part.name + ":SetLayer(" + std::to_string(part.layer) +
                ") end\n";
    text += "end\n";
    for (const char* name : {"PanelOnUpdate", "PanelOnObjectMouseEnter", "PanelOnObjectMouseLeave",
                             "PanelOnObjectMouseDown", "PanelOnObjectMouseUp", "StartIngameMenu", "PanelOnModeChanged"})
        text += "function " + std::string(name) + "() end\n";
    return text;
}

const char* const kInventoryScript =
    "function InventoryOnSceneLoad(inventory) end\n"
    "function InventoryOnUpdate(dt) end\n"
    "function InventoryOnObjectMouseDown(object) end\n"
    "function InventoryOnButtonPress(name) end\n";

const char* const kLevelScriptFile = "data/Scripts/levels/test.lua";
const char* const kLevelScript =
    "function TestLevel(name)\n"
    "  test_level_argument = name\n"
    "  return level_object_for_test\n"
    "end\n";

const char* const kRecorder = R"(
calls = {}
function Note(text) calls[#calls + 1] = tostring(text) end
local recorded = {OnLastItemFound = true, OnObjectReachPanel = true, OnAllItemsFound = true,
                  OnButtonPress = true, OnClose = true, OnDestroy = true, OnLoaded = true}
local function describe(value)
  if type(value) == 'userdata' then return value:GetName() end
  return tostring(value)
end
level_object_for_test = setmetatable({}, {__index = function(_, method)
  if not recorded[method] then return function() end end
  return function(self, ...)
    local line = method
    for _, value in ipairs({...}) do line = line .. ' ' .. describe(value) end
    if method == 'OnAllItemsFound' and watched_object then
      line = line .. (watched_object:IsHidden() and ' (hidden)' or ' (shown)')
    end
    if method == 'OnLoaded' then line = line .. ' current=' .. GM:GetCurrentScreen():GetName() end
    Note(line)
    if hooks[method] then hooks[method](self, ...) end
  end
end})
hooks = {}
function GetTestLevel() return test_level end
)";

// Makes the folder current and puts the scripts a level runs there; makes
// the game manager (whose own start-up script is missing here) and the
// tasks' texts.
inline void EnterLevelFolder(const TempDir& folder)
{
    std::filesystem::current_path(folder.Path());
    folder.Put("data/Scripts/screens/panel.lua", PanelScript());
    folder.Put("data/Scripts/screens/inventory.lua", kInventoryScript);
    folder.Put(kLevelScriptFile, kLevelScript);
    CGameManager::Instance();
    for (const char* key : {"TASK_CUP", "TASK_KEYS", "TASK_PLATE", "TASK_NONE"})
        CLocalization::Instance().AddString(key, key);
}

class LevelFixture : public ::testing::Test
{
public:
    static constexpr float kDt = 1.0f / 32.0f;

    void Run(const std::string& text) { Norvane::CScriptManager::Instance()->DoString(text); }

    // Whole frames of kDt.
    void RunFor(float seconds)
    {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int frame = 0; frame < frames; ++frame)
            Step();
    }

    // The first live entity of the manager of that class.
    template <class T>
    T* FindEntity()
    {
        for (TIRQFramework::CEntity* entity : app.Manager().GetEntities())
            if (auto* found = dynamic_cast<T*>(entity))
                if (!found->IsDestroyed())
                    return found;
        return nullptr;
    }

protected:
    void SetUp() override
    {
        EnterLevelFolder(folder);
        KeepPlayerFilesIn(app, folder.Path());
        Norvane::CScriptManager::ForgetReportedErrors();
        Norvane::CScriptManager::SetConsole([this](const std::string& line) { errors.push_back(line); }, [] {});
        Run(kRecorder);
    }

    void TearDown() override
    {
        // The levels still alive tell the recorder of their end when the
        // application goes.
        Run("test_level = nil watched_object = nil calls = {} hooks = {} collectgarbage('collect')");
        CGameManager::Instance().SetCurrentScreen(nullptr);
        Norvane::CScriptManager::SetConsole(nullptr, nullptr);
        EXPECT_TRUE(errors.empty()) << errors.front();
        std::filesystem::current_path(previousFolder);
    }

    // A level screen of the test's level script whose panel holds the
    // panel's objects (its panel script makes them); the script global
    // "test_level" names it.
    Norvane::CEntityRef<CLevelScreen> MakeLevel()
    {
        auto* made = new CLevelScreen("TestLevel", kLevelScriptFile);
        CPanel* panel = made->GetPanel();
        EXPECT_TRUE(panel != nullptr);
        for (const PanelPart& part : kPanelParts)
            EXPECT_TRUE(panel && panel->HasObject(part.name)) << "the panel script makes \"" << part.name << '"';
        luabind::globals(Norvane::CScriptManager::Instance()->GetState())["test_level"] = made;
        if (!level.Get())
            level = made;
        return Norvane::CEntityRef<CLevelScreen>(made);
    }

    // An object of the scene, made by the factory on the level screen.
    CGameObject* SceneObject(const std::string& name, float x, float y, CLevelScreen* on = nullptr)
    {
        CLevelScreen* screen = on ? on : level.Get();
        auto* object = dynamic_cast<CGameObject*>(screen->CreateObject(name, nullptr, x, y, 0, 0, 1, 1));
        EXPECT_NE(nullptr, object);
        return object;
    }

    static CTask Task(const std::string& key, std::initializer_list<std::string> names)
    {
        CTask task(key);
        for (const std::string& name : names)
            task.AddObject(name);
        return task;
    }

    // The recorded calls joined with ";", forgotten unless keep.
    std::string Calls(bool clear = true)
    {
        Run("recorded = table.concat(calls, ';')");
        if (clear)
            Run("calls = {}");
        return luabind::object_cast<std::string>(
            luabind::globals(Norvane::CScriptManager::Instance()->GetState())["recorded"]);
    }

    // "OnAllItemsFound" is recorded with whether this object is hidden.
    void SetWatched(Norvane::CGameObjectBase* object)
    {
        luabind::globals(Norvane::CScriptManager::Instance()->GetState())["watched_object"] = object;
    }

    void Step()
    {
        app.Manager().Update(kDt);
        now += kDt;
    }

    double Now() const { return now; }
    void Mark() { mark = now; }

    // Steps until happened answers true, at most limit seconds.
    bool RunUntil(const std::function<bool()>& happened, float limit)
    {
        const double until = now + limit;
        while (!happened()) {
            if (now > until)
                return false;
            Step();
        }
        return true;
    }

    // Runs until happened and expects that to come `seconds` after the
    // mark, give or take the frame in which a timed action notices it is due.
    void ExpectAt(float seconds, const std::function<bool()>& happened)
    {
        ASSERT_TRUE(RunUntil(happened, seconds + 1.0f)) << "nothing by " << seconds + 1.0f << " s";
        EXPECT_GE(now - mark, seconds - 1e-4) << "too early";
        EXPECT_LE(now - mark, seconds + 2 * kDt + 1e-4) << "too late";
    }

    std::vector<std::string> TakeErrors()
    {
        std::vector<std::string> taken;
        taken.swap(errors);
        return taken;
    }

    static bool Contains(const std::vector<std::string>& lines, const std::string& text)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::filesystem::path previousFolder = std::filesystem::current_path();
    TempDir folder;
    LogInTempFolder log;
    LevelApplication app;
    std::vector<std::string> errors;
    Norvane::CEntityRef<CLevelScreen> level;
    double now = 0;
    double mark = 0;
};

}  // namespace testsupport
