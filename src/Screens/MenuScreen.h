#pragma once
// The game's main menu screen.

#include <string>

#include "Norvane/AppKit/ScreenEntity.h"
#include "src/Base/GameApp.h"

class CMenuScreen : public Norvane::CScreenEx, public CQuestionListener
{
public:
    explicit CMenuScreen(const std::string& name);
    ~CMenuScreen() override;
};
