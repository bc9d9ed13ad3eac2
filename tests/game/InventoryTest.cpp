// The level's inventory inside a real level screen: its script file, the
// ring of slots around the anchor, moves at once and over time on a stepped
// clock, the fades, the hit test and mouse presses from queued input, the
// buttons, and scripts that destroy what the inventory holds.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Norvane/Graphics/Animation.h"
#include "framework/Engine.h"
#include "game/PlayerFilesFolder.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "support/ControlFixture.h"

namespace {

using namespace sdl_events;

const float kSlotStep = 0.3354959785938263f;

// Every script call of the inventory is noted in "calls"; "onUpdate", when
// set, runs inside "InventoryOnUpdate".
const char* const kInventoryScript = R"(
calls = {}
function Note(text) calls[#calls + 1] = text end
function InventoryOnSceneLoad(inventory)
    Note('load ' .. tostring(inventory:IsToolsVisible()) .. ' ' .. tostring(inventory:HasTools()))
    loaded = inventory
end
function InventoryOnUpdate(dt) if onUpdate then onUpdate(dt) end end
function InventoryOnObjectMouseDown(object) Note('down ' .. object:GetName()) end
function InventoryOnButtonPress(name) Note('button ' .. name) end
)";

// The level's script object answers every method with nothing.
const char* const kLevelScript =
    "function TestLevel(name) return setmetatable({}, {__index = function() return function() end end}) end\n";

// The level's panel runs its own script: every callback it makes does nothing.
const char* const kPanelScript =
    "function PanelOnSceneLoad(panel) end\n"
    "function PanelOnUpdate(dt) end\n"
    "function PanelOnModeChanged(panel) end\n"
    "function PanelOnObjectMouseEnter(object) end\n"
    "function PanelOnObjectMouseLeave(object) end\n"
    "function PanelOnObjectMouseDown(object) end\n"
    "function PanelOnObjectMouseUp(object) end\n"
    "function StartIngameMenu() end\n";

// A level screen that notes the buttons that reach it.
class RecordingLevel : public CLevelScreen
{
public:
    RecordingLevel() : CLevelScreen("TestLevel", "data/Scripts/level.lua") {}
    void ButtonPress(const std::string& name) override { presses.push_back(name); }
    std::vector<std::string> presses;
};

class InventoryTest : public testsupport::ControlFixture
{
protected:
    void SetUp() override
    {
        CGameManager::Instance();  // made once per process, before errors are collected
        ControlFixture::SetUp();
        testsupport::KeepPlayerFilesIn(engine, temp.Path());
        engine.SetTimeScale(0.0f);  // frames take no time; Step does
        temp.Put("data/Scripts/screens/inventory.lua", kInventoryScript);
        temp.Put("data/Scripts/level.lua", kLevelScript);
        temp.Put("data/Scripts/screens/panel.lua", kPanelScript);
        std::filesystem::current_path(temp.Path());
        level = new RecordingLevel;
        inventory = level->GetInventory();
        ASSERT_NE(nullptr, inventory);
        Step(0.0f);  // admits the screens
    }

    void TearDown() override
    {
        Run("calls = {} onUpdate = nil loaded = nil t, i, a, record = nil collectgarbage('collect')");
        level->Destroy();
        Step(0.0f);
        std::filesystem::current_path(previous);
        ControlFixture::TearDown();
    }

    void Run(const std::string& text) { scripts->DoString(text); }

    // The calls noted since the last look, joined by ";".
    std::string Calls()
    {
        Run("recorded = table.concat(calls, ';') calls = {}");
        return luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["recorded"]);
    }

    std::string Result(const std::string& expression)
    {
        Run("result = tostring(" + expression + ")");
        return luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["result"]);
    }

    void Global(const char* name, TIRQFramework::CEntity* entity)
    {
        luabind::globals(scripts->GetState())[name] = entity;
    }

    // One frame of the stepped clock: every entity's update, the
    // inventory's timer among them.
    void Step(float dt) { engine.Manager().Update(dt); }
    void Steps(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            Step(dt);
    }

    // A game object, registered with the entity manager as every game
    // object is; with a picture when one is given.
    CGameObject* Object(const std::string& name, float x, float y, Norvane::CAnimation* picture = nullptr)
    {
        return new CGameObject(name, picture, x, y, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    // The anchor stands in the inventory at (200, 300).
    CGameObject* Anchor()
    {
        CGameObject* anchor = Object("anchor", 200.0f, 300.0f);
        inventory->RegisterGameObject(anchor);
        inventory->SetToolsAnchor(anchor);
        return anchor;
    }

    // The slot's offset as the ring defines it for an anchor at (200, 300).
    static palVector SlotOffset(int index)
    {
        palVector offset(45.0f - 200.0f, 473.0f - 300.0f);
        return offset.Rotate(static_cast<float>(index) * kSlotStep);
    }

    std::filesystem::path previous = std::filesystem::current_path();
    RecordingLevel* level = nullptr;
    CInventory* inventory = nullptr;
};

#define EXPECT_AT(expected, entity)                                \
    do {                                                           \
        EXPECT_NEAR((expected).x, (entity)->GetX(), 1e-3f) << #entity; \
        EXPECT_NEAR((expected).y, (entity)->GetY(), 1e-3f) << #entity; \
    } while (0)

TEST_F(InventoryTest, ConstructionRunsTheScriptFileAndTheScriptReachesTheRecords)
{
    EXPECT_EQ("load false true", Calls());
    EXPECT_EQ(inventory, luabind::object_cast<CInventory*>(luabind::globals(scripts->GetState())["loaded"]));
    EXPECT_EQ(-4.0f, inventory->GetX());
    EXPECT_EQ(-4.0f, inventory->GetY());
    EXPECT_EQ(level, inventory->GetParent());

    // A tool found in the scene leaves the level screen for the inventory;
    // its icon too, hidden until the tool reaches its slot.
    CGameObject* tool = Object("key", 10, 20);
    CGameObject* icon = Object("key_icon", 30, 40);
    level->RegisterGameObject(tool);
    level->RegisterGameObject(icon);
    inventory->AddTool("key", CInventory::ToolInfo(tool, icon));
    EXPECT_FALSE(level->HasObject("key"));
    EXPECT_FALSE(level->HasObject("key_icon"));
    EXPECT_TRUE(inventory->HasObject("key"));
    EXPECT_TRUE(inventory->HasObject("key_icon"));
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_FALSE(icon->IsVisible());
    CGameObject* stranger = Object("stranger", 0, 0);

    Global("t", tool);
    Global("i", icon);
    Global("a", stranger);
    struct Case {
        const char* expression;
        const char* answer;
    } cases[] = {
        {"loaded:HasTools()", "false"},
        {"loaded:GetNTools()", "1"},
        {"loaded:IsTool('key')", "true"},
        {"loaded:IsTool('door')", "false"},
        {"loaded:IsTool(t)", "true"},
        {"loaded:IsTool(i)", "true"},
        {"loaded:IsTool(a)", "false"},
        {"loaded:IsTool(nil)", "false"},
        {"loaded:GetToolName(i)", "key"},
        {"loaded:GetToolName(a) == ''", "true"},
        {"loaded:GetToolInfo('key').m_tool == t", "true"},
        {"loaded:GetToolInfo('key').m_icon:GetName()", "key_icon"},
        // An unknown name answers nil and adds no record.
        {"loaded:GetToolInfo('door')", "nil"},
        {"loaded:GetNTools()", "1"},
        // The global name stands for the tool-directory record, registered
        // later, which scripts cannot construct.
        {"pcall(ToolInfo, nil, nil)", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, Result(c.expression)) << c.expression;

    // The record is the inventory's own: a script's change reaches it.
    Run("record = loaded:GetToolInfo('key') record.m_icon = nil");
    ASSERT_NE(nullptr, inventory->FindToolInfo("key"));
    EXPECT_EQ(nullptr, inventory->FindToolInfo("key")->m_icon);
    EXPECT_EQ(tool, inventory->FindToolInfo("key")->m_tool);
    EXPECT_EQ(nullptr, inventory->FindToolInfo("door"));

    // The rest of the script class, as a script drives a tool through it.
    CGameObject* anchor = Object("anchor", 200, 300);
    Global("a", anchor);
    Run("local r = {}\n"
        "local function note(v) r[#r + 1] = tostring(v) end\n"
        "loaded:SetToolsAnchor(a)\n"
        "loaded:AddTool('copy', loaded:GetToolInfo('key'))\n"
        "loaded:MoveToolToFreeSlot('copy', 1)\n"
        "note(loaded:IsToolMoving('copy')) note(loaded:IsToolLocked(t)) note(loaded:IsToolLocked(a))\n"
        "loaded:UnlockTools() note(loaded:IsToolLocked(t))\n"
        "loaded:SetToolsVisible(true, 0) note(loaded:IsToolsVisible())\n"
        "loaded:RemoveTool('copy') note(loaded:IsToolMoving('copy')) note(loaded:GetNTools())\n"
        "note(loaded:GetObjectUnderMouse())\n"
        "result = table.concat(r, ' ')");
    EXPECT_EQ("true true false false true false 1 nil",
              luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["result"]));
    EXPECT_EQ(anchor, inventory->GetAnchor());
    EXPECT_EQ(anchor, tool->GetParent());
}

TEST_F(InventoryTest, SlotsRingTheAnchorAndAMoveAtTimeZeroEndsInTheSameCall)
{
    CGameObject* anchor = Anchor();
    const std::vector<palVector> offsets = inventory->GetSlotOffsets();
    ASSERT_EQ(12u, offsets.size());
    const float radius = SlotOffset(0).Length();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(SlotOffset(i).x, offsets[i].x, 1e-3f);
        EXPECT_NEAR(SlotOffset(i).y, offsets[i].y, 1e-3f);
        EXPECT_NEAR(radius, offsets[i].Length(), 1e-3f);
    }
    EXPECT_NEAR(45.0f, anchor->GetX() + offsets[0].x, 1e-4f);
    EXPECT_NEAR(473.0f, anchor->GetY() + offsets[0].y, 1e-4f);

    // The slots are taken where the anchor stands when the tool moves: turned
    // a quarter, the anchor carries the ring with it.
    anchor->SetAngle(static_cast<float>(M_PI / 2));
    struct Case {
        const char* name;
        bool withIcon;
    } cases[] = {{"hammer", true}, {"saw", false}};
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameObject* tool = Object(c.name, 5, 5);
        CGameObject* icon = c.withIcon ? Object(std::string(c.name) + "_icon", 7, 7) : nullptr;
        inventory->AddTool(c.name, CInventory::ToolInfo(tool, icon));
        EXPECT_EQ(anchor, tool->GetParent());
        inventory->MoveToolToFreeSlot(c.name, 0.0f);

        EXPECT_FALSE(inventory->IsToolMoving(c.name));
        EXPECT_FALSE(inventory->IsToolLocked(tool));
        EXPECT_EQ(anchor, tool->GetParent());
        EXPECT_AT(offsets[slot], tool);
        EXPECT_NEAR(tool->GetScrX(), anchor->GetScrX() - offsets[slot].y, 1e-3f);
        EXPECT_NEAR(tool->GetScrY(), anchor->GetScrY() + offsets[slot].x, 1e-3f);
        EXPECT_EQ(!c.withIcon, tool->IsVisible());
        if (icon) {
            EXPECT_TRUE(icon->IsVisible());
            EXPECT_EQ(inventory, icon->GetParent());
            EXPECT_AT(anchor->GetPos() + palVector(-offsets[slot].y, offsets[slot].x), icon);
        }
        ++slot;
    }
    EXPECT_EQ((std::vector<std::string>{"hammer", "saw", "", "", "", "", "", "", "", "", "", ""}),
              inventory->GetSlotTools());

    // With every slot taken, a tool stands on the anchor itself.
    for (int i = 2; i <= 12; ++i) {
        const std::string name = "tool" + std::to_string(i);
        CGameObject* tool = Object(name, 5, 5);
        inventory->AddTool(name, CInventory::ToolInfo(tool));
        inventory->MoveToolToFreeSlot(name, 0.0f);
        if (i == 12) {
            EXPECT_AT(palVector(0.0f, 0.0f), tool);
            EXPECT_EQ(anchor, tool->GetParent());
        }
    }
    EXPECT_EQ("tool11", inventory->GetSlotTools().back());

    // A second anchor adds twelve more slots after the first ones.
    inventory->SetToolsAnchor(anchor);
    EXPECT_EQ(24u, inventory->GetSlotOffsets().size());
}

TEST_F(InventoryTest, RemovingAToolClosesTheGapAndEndsItsMove)
{
    CGameObject* anchor = Anchor();
    std::vector<CGameObject*> tools;
    for (const char* name : {"a", "b", "c"}) {
        tools.push_back(Object(name, 0, 0));
        inventory->AddTool(name, CInventory::ToolInfo(tools.back()));
        inventory->MoveToolToFreeSlot(name, 0.0f);
    }
    inventory->RemoveTool("a");
    EXPECT_EQ((std::vector<std::string>{"b", "c", "", "", "", "", "", "", "", "", "", ""}),
              inventory->GetSlotTools());
    EXPECT_AT(SlotOffset(0), tools[1]);
    EXPECT_AT(SlotOffset(1), tools[2]);
    EXPECT_FALSE(inventory->IsTool("a"));
    EXPECT_EQ(2, inventory->GetNTools());
    EXPECT_EQ(anchor, tools[0]->GetParent()) << "the removed tool's objects stay as they are";

    // A tool removed on its way to the slot stops there: unlocked, its
    // finish never runs, the icon never replaces it.
    CGameObject* saw = Object("saw", 0, 0);
    CGameObject* icon = Object("saw_icon", 0, 0);
    inventory->AddTool("saw", CInventory::ToolInfo(saw, icon));
    inventory->MoveToolToFreeSlot("saw", 1.0f);
    EXPECT_TRUE(inventory->IsToolLocked(saw));
    Step(0.0f);
    Step(0.5f);
    const palVector stopped = saw->GetPos();
    EXPECT_NEAR((anchor->GetX() + SlotOffset(2).x) / 2, stopped.x, 1e-3f) << "half way after half the time";
    inventory->RemoveTool("saw");
    EXPECT_FALSE(inventory->IsToolLocked(saw));
    EXPECT_FALSE(inventory->IsToolMoving("saw"));
    Steps(8, 0.25f);
    EXPECT_TRUE(saw->IsVisible());
    EXPECT_FALSE(icon->IsVisible());
    EXPECT_AT(stopped, saw);
    EXPECT_EQ((std::vector<std::string>{"b", "c", "", "", "", "", "", "", "", "", "", ""}),
              inventory->GetSlotTools());
}

TEST_F(InventoryTest, AMoveOverTimeLocksTheToolUntilItsFinishAndASecondMoveReplacesTheFirst)
{
    CGameObject* anchor = Anchor();
    CGameObject* tool = Object("key", 0, 0);
    CGameObject* icon = Object("key_icon", 0, 0);
    inventory->AddTool("key", CInventory::ToolInfo(tool, icon));
    inventory->MoveToolToFreeSlot("key", 1.0f);
    Step(0.0f);  // admits the effectors
    EXPECT_TRUE(inventory->IsToolMoving("key"));
    EXPECT_TRUE(inventory->IsToolLocked(tool));
    Step(0.5f);
    // The move runs in the anchor's parent's space towards the slot.
    const palVector slot = anchor->GetPos() + SlotOffset(0);
    EXPECT_AT(slot * 0.5f, tool);
    EXPECT_AT(slot * 0.5f, icon);
    EXPECT_TRUE(tool->IsVisible());

    Steps(4, 0.25f);
    EXPECT_FALSE(inventory->IsToolMoving("key"));
    EXPECT_FALSE(inventory->IsToolLocked(tool));
    EXPECT_EQ(anchor, tool->GetParent());
    EXPECT_AT(SlotOffset(0), tool);
    EXPECT_AT(slot, icon);
    EXPECT_FALSE(tool->IsVisible());
    EXPECT_TRUE(icon->IsVisible());

    // Given back while the anchor moves on: a long move, replaced after a
    // quarter second by a short one. Only the second finish runs, and the
    // first move pulls the tool no further.
    tool->SetXY(0, 0);
    inventory->MoveToolToFreeSlot("key", 2.0f);
    Step(0.0f);
    Step(0.25f);
    anchor->SetXY(260.0f, 300.0f);
    inventory->MoveToolToFreeSlot("key", 0.25f);
    Step(0.0f);
    Steps(3, 0.25f);
    EXPECT_FALSE(inventory->IsToolMoving("key"));
    EXPECT_AT(SlotOffset(0), tool);
    Steps(10, 0.25f);
    EXPECT_AT(SlotOffset(0), tool);
    EXPECT_AT(anchor->GetPos() + SlotOffset(0), icon);

    // Taken in hand as its move ends, the tool stays where the hand puts it.
    inventory->MoveToolToFreeSlot("key", 0.0f);
    tool->Detach();
    tool->SetXY(12.0f, 34.0f);
    Step(0.0f);
    EXPECT_AT(palVector(12.0f, 34.0f), tool);
}

TEST_F(InventoryTest, ToolsFadeOnceAndToolsAddedWhileHiddenStayTransparent)
{
    Anchor();
    CGameObject* hammer = Object("hammer", 0, 0);
    CGameObject* hammerIcon = Object("hammer_icon", 0, 0);
    inventory->AddTool("hammer", CInventory::ToolInfo(hammer, hammerIcon));
    EXPECT_EQ(0.0f, hammer->GetOpacity());
    EXPECT_EQ(0.0f, hammerIcon->GetOpacity());

    inventory->SetToolsVisible(true, 1.0f);
    EXPECT_TRUE(inventory->IsToolsVisible());
    Step(0.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(0.5f, hammerIcon->GetOpacity()) << "the icon stands for a tool that has one";
    EXPECT_EQ(0.0f, hammer->GetOpacity());
    inventory->SetToolsVisible(true, 1.0f);  // already visible: no second fade
    Step(0.0f);
    EXPECT_FLOAT_EQ(0.5f, hammerIcon->GetOpacity());
    Steps(3, 0.5f);
    EXPECT_EQ(1.0f, hammerIcon->GetOpacity());

    // A tool without an icon fades itself; one added while visible is opaque.
    CGameObject* saw = Object("saw", 0, 0);
    inventory->AddTool("saw", CInventory::ToolInfo(saw));
    EXPECT_EQ(1.0f, saw->GetOpacity());

    // Hidden again before the fade-in ends: the fade-out has the last word.
    inventory->SetToolsVisible(false, 1.0f);
    Step(0.0f);
    Step(0.25f);
    inventory->SetToolsVisible(true, 1.0f);
    Step(0.0f);
    Step(0.25f);
    inventory->SetToolsVisible(false, 0.25f);
    Step(0.0f);
    Steps(8, 0.25f);
    EXPECT_FALSE(inventory->IsToolsVisible());
    EXPECT_EQ(0.0f, saw->GetOpacity());
    EXPECT_EQ(0.0f, hammerIcon->GetOpacity());
}

TEST_F(InventoryTest, ButtonsGoToTheScriptAndPauseAlsoToTheLevel)
{
    Calls();
    inventory->OnButtonPress("Close");
    inventory->OnButtonMouseEnter("Close");
    inventory->OnButtonMouseLeave("Close");
    inventory->OnButtonDepress("Close");
    inventory->ButtonPress("Pause");
    EXPECT_EQ("button Close;button Pause", Calls());
    EXPECT_EQ(std::vector<std::string>{"Pause"}, level->presses);
}

TEST_F(InventoryTest, TheHitTestFindsToolsIconsAndTheAnchorAndTheLeftPressReachesTheScript)
{
    // Pictures of 16 x 16 pixels whose left half is transparent.
    const std::string half = PutPng("half.png", 16, 16, [](int x, int) { return x < 8 ? 0u : 0xFF00FF00u; });
    auto picture = [&] { return Norvane::CreateAnimationByTextureName(half); };
    // Screen positions: the inventory stands at (-4, -4).
    CGameObject* anchor = Object("anchor", 14, 14, picture());
    inventory->RegisterGameObject(anchor);
    inventory->SetToolsAnchor(anchor);
    // Found in the scene, the tool becomes a child of the anchor.
    CGameObject* tool = Object("tool", 20, 0, picture());
    level->RegisterGameObject(tool);
    CGameObject* icon = Object("icon", 44, 14, picture());
    inventory->SetToolsVisible(true, 0.0f);  // tools added from now on are opaque
    inventory->AddTool("tool", CInventory::ToolInfo(tool, icon));
    icon->SetVisible(true);
    Step(0.0f);
    Step(0.0f);
    ASSERT_EQ(1.0f, tool->GetScrOpacity());
    ASSERT_NE(nullptr, FindScreenObjectByPos(inventory, palVector(14, 10), {}));

    struct Case {
        int x, y;
        const char* found;  // "" for nothing
    } cases[] = {
        {14, 10, "anchor"}, {7, 10, ""}, {34, 10, "tool"}, {44, 10, "icon"}, {39, 10, ""}, {60, 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Calls();
        PushMotion(c.x, c.y);
        RunFrame();
        CGameObject* under = inventory->GetObjectUnderMouse();
        EXPECT_EQ(c.found, under ? under->GetName() : std::string());
        PushButton(true, SDL_BUTTON_LEFT, c.x, c.y);
        RunFrame();
        PushButton(false, SDL_BUTTON_LEFT, c.x, c.y);
        RunFrame();
        EXPECT_EQ(*c.found ? std::string("down ") + c.found : std::string(), Calls());
    }
    // A right press calls nothing; losing the focus forgets the object.
    PushMotion(14, 10);
    RunFrame();
    PushButton(true, SDL_BUTTON_RIGHT, 14, 10);
    RunFrame();
    PushButton(false, SDL_BUTTON_RIGHT, 14, 10);
    RunFrame();
    EXPECT_EQ("", Calls());
    ASSERT_NE(nullptr, inventory->GetObjectUnderMouse());
    inventory->OnFocusLost();
    EXPECT_EQ(nullptr, inventory->GetObjectUnderMouse());
}

TEST_F(InventoryTest, ObjectsDestroyedByAScriptAreNeverReachedAgain)
{
    CGameObject* anchor = Anchor();
    CGameObject* moving = Object("moving", 0, 0);
    CGameObject* movingIcon = Object("moving_icon", 0, 0);
    CGameObject* kept = Object("kept", 0, 0);
    CGameObject* keptIcon = Object("kept_icon", 0, 0);
    inventory->AddTool("kept", CInventory::ToolInfo(kept, keptIcon));
    inventory->MoveToolToFreeSlot("kept", 0.0f);
    inventory->AddTool("moving", CInventory::ToolInfo(moving, movingIcon));
    inventory->MoveToolToFreeSlot("moving", 1.0f);
    Step(0.0f);
    Run("record = loaded:GetToolInfo('moving')");

    // Destroyed from inside the inventory's own update, then swept.
    Global("t", moving);
    Global("i", keptIcon);
    Global("a", anchor);
    Run("onUpdate = function() t:Destroy() i:Destroy() a:Destroy() onUpdate = nil end");
    Step(0.25f);
    Step(0.0f);
    EXPECT_EQ(nullptr, inventory->GetAnchor());

    // kept (and its tool object) went with the anchor, its parent.
    EXPECT_EQ("nil moving_icon", Result("record.m_tool") + " " + Result("record.m_icon:GetName()"));
    const CInventory::ToolInfo* info = inventory->FindToolInfo("moving");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(nullptr, info->m_tool);
    EXPECT_EQ(nullptr, info->GetTool());
    EXPECT_TRUE(inventory->IsTool("kept"));
    EXPECT_EQ("", Result("loaded:GetToolName(nil)"));

    inventory->MoveToolToFreeSlot("moving", 0.5f);
    inventory->MoveToolToFreeSlot("kept", 0.0f);
    inventory->MoveToolToFreeSlot("door", 0.0f);
    inventory->SetToolsVisible(true, 0.5f);
    Steps(8, 0.25f);  // the pending finish of "moving" comes due
    EXPECT_EQ(nullptr, inventory->GetObjectUnderMouse());
    EXPECT_FALSE(inventory->IsToolLocked(nullptr));
    inventory->UnlockTools();
    inventory->RemoveTool("kept");
    inventory->RemoveTool("moving");
    inventory->SetToolsVisible(false, 0.5f);
    Steps(4, 0.25f);
    EXPECT_TRUE(inventory->HasTools());
    EXPECT_EQ("moving_icon", Result("record.m_icon:GetName()")) << "a record a script holds outlives its tool";
    EXPECT_NE(std::string::npos, log.Text().find("there is no tool \"door\""));
    EXPECT_NE(std::string::npos, log.Text().find("the tool object of \"kept\" is gone"));
}

}  // namespace
