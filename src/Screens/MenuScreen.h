#pragma once
// The plain screen on which the scripts build the game's menus. It fades in
// when made and again when it gets the focus back after it was hidden, and
// plays "MouseOver" when the mouse enters one of its buttons.

#include <string>

#include "Norvane/AppKit/ScreenEntity.h"
#include "src/Base/GameApp.h"

class CMenuScreen : public Norvane::CScreenEx, public CQuestionListener
{
public:
    explicit CMenuScreen(const std::string& name);
    ~CMenuScreen() override;

    void Render() override {}
    void OnFocusGain() override;

    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override {}
};
