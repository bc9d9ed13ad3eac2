#include "src/Screens/Level/LevelScreen.h"

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/Panel/Panel.h"
#include "src/Screens/Level/PlayField/PlayField.h"

using Norvane::CScriptManager;

CLevelScreen::CLevelScreen(const std::string& levelName, const std::string& scriptFile)
    : Norvane::CGameScreen(levelName), m_levelName(levelName)
{
    CLog::Instance().Info("Loading: " + levelName);

    auto* inventory = new CInventory(this);
    inventory->AttachTo(this);
    m_inventory = inventory;
    auto* panel = new CPanel(this);
    panel->AttachTo(this);
    m_panel = panel;
    auto* playField = new CPlayField(this);
    playField->SetName(scriptFile);
    playField->AttachTo(this);
    m_playField = playField;

    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoFile(scriptFile);
    m_scriptObject = Norvane::CallScriptFunction<luabind::object>(scripts, levelName, levelName);

    if (CPanel* panel = GetPanel())
        panel->FillTaskList();
    CGameManager::Instance().SavePlayers();
}

CLevelScreen::~CLevelScreen() = default;

CPlayField* CLevelScreen::GetPlayField() const { return m_playField.Get(); }
CPanel* CLevelScreen::GetPanel() const { return m_panel.Get(); }
CInventory* CLevelScreen::GetInventory() const { return m_inventory.Get(); }

// Placeholder bodies; the rest of the level is filled in next.
bool CLevelScreen::IsTaskObject(const std::string&) const { return false; }
bool CLevelScreen::HasTaskObjects() const { return false; }
void CLevelScreen::OnObjectFound(CGameObject*) {}
void CLevelScreen::Close() {}
void CLevelScreen::ButtonPress(const std::string&) {}
void CLevelScreen::OnRequest(std::string&, int) {}
