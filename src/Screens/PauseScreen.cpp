#include "src/Screens/PauseScreen.h"

// Placeholder bodies; the pause screen is filled in next.

CPauseScreen::CPauseScreen(CQuestionListener*) : Norvane::CScreenEx("PauseScreen") {}
CPauseScreen::~CPauseScreen() = default;
