#pragma once
// The pause screen over a level: a dark backdrop; any key or click closes it
// and answers "Resume" to the listener.

#include "Norvane/AppKit/ScreenEntity.h"

class CQuestionListener;

class CPauseScreen : public Norvane::CScreenEx
{
public:
    explicit CPauseScreen(CQuestionListener* listener);
    ~CPauseScreen() override;
};
