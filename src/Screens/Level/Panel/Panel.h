#pragma once
// The bar at the bottom of a hidden-object level: task list, hint and skip
// countdown, inventory and decorative parts, slid between modes. Its objects
// come from the panel script and are driven by name.

#include <string>

#include "Norvane/AppKit/GameScreen.h"
#include "platform/Vector.h"
#include "src/Base/GameApp.h"

class CGameObject;
class CLevelScreen;
class CTask;

class CPanel : public Norvane::CGameScreen, public CQuestionListener
{
public:
    explicit CPanel(CLevelScreen* levelScreen);
    ~CPanel() override;

    void FillTaskList();
    // Screen position of the line of the task with that singular key.
    palVector GetTaskTextPos(const std::string& taskKey);
    void UpdateTaskTextByTask(const CTask& task);
    CGameObject* GetObjectUnderMouse() const;
    void SetDelayTimer(float seconds);
};
