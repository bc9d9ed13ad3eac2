#include "src/Screens/Level/Panel/Panel.h"

// Placeholder bodies; the panel is filled in next.

CPanel::CPanel(CLevelScreen*) : Norvane::CGameScreen("") {}
CPanel::~CPanel() = default;
void CPanel::FillTaskList() {}
palVector CPanel::GetTaskTextPos(const std::string&) { return palVector(); }
void CPanel::UpdateTaskTextByTask(const CTask&) {}
CGameObject* CPanel::GetObjectUnderMouse() const { return nullptr; }
void CPanel::SetDelayTimer(float) {}
