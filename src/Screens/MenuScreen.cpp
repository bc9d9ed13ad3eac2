#include "src/Screens/MenuScreen.h"

// Placeholder bodies; the menu screen is filled in next.

CMenuScreen::CMenuScreen(const std::string& name) : Norvane::CScreenEx(name) {}
CMenuScreen::~CMenuScreen() = default;
