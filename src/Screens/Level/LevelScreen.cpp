#include "src/Screens/Level/LevelScreen.h"

// Placeholder bodies; the level is filled in next.

CLevelScreen::CLevelScreen(const std::string& levelName, const std::string& scriptFile)
    : Norvane::CGameScreen(levelName), m_levelName(levelName)
{
    (void)scriptFile;
}

CLevelScreen::~CLevelScreen() = default;

CPlayField* CLevelScreen::GetPlayField() const { return nullptr; }
CPanel* CLevelScreen::GetPanel() const { return nullptr; }
CInventory* CLevelScreen::GetInventory() const { return nullptr; }
bool CLevelScreen::IsTaskObject(const std::string&) const { return false; }
bool CLevelScreen::HasTaskObjects() const { return false; }
void CLevelScreen::OnObjectFound(CGameObject*) {}
void CLevelScreen::Close() {}
void CLevelScreen::ButtonPress(const std::string&) {}
void CLevelScreen::OnRequest(std::string&, int) {}
