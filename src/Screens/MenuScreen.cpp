#include "src/Screens/MenuScreen.h"

#include "Norvane/Engine/Audio/AudioManager.h"

CMenuScreen::CMenuScreen(const std::string& name) : Norvane::CScreenEx(name)
{
    SetZ(-1.0f);
    SetOpacity(0.0f);
    ScreenShow();
    SetLayer(1.0f);
}

CMenuScreen::~CMenuScreen() = default;

void CMenuScreen::OnFocusGain()
{
    CScreenEntity::OnFocusGain();
    // A menu that faded out under another screen comes back when that one
    // hands the focus back.
    if (IsHidden())
        ScreenShow();
}

void CMenuScreen::OnButtonMouseEnter(const std::string&)
{
    Norvane::PlayEngineSound("MouseOver");
}
