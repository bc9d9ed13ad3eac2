#include "src/Screens/Level/PlayField/PlayField.h"

// Placeholder bodies; the play field is filled in next.

CPlayField::CPlayField(CLevelScreen*) {}
CPlayField::~CPlayField() = default;
void CPlayField::RemoveObject(const std::string&) {}
void CPlayField::IgnoreOnTestPoint(const std::string&) {}
void CPlayField::DoNotIgnoreOnTestPoint(const std::string&) {}
void CPlayField::ShowHint() {}

CGameObject* FindScreenObjectByPos(Norvane::CGameScreen*, const palVector&, const std::multiset<std::string>&)
{
    return nullptr;
}
