#pragma once
// The stack of screens and the current one, which has the input focus. The
// flow from screen to screen lives in the scripts: they hear of every
// finished screen through the global "ScreenDidFinish".

#include <vector>

#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Engine/EntityRef.h"

namespace Norvane {

class CScreenController : public CScreenExDelegate
{
public:
    CScreenController() = default;
    // The screens stay; those that would still tell this controller of their
    // end tell nobody.
    ~CScreenController() override;

    CScreenEx* GetCurrentScreen() const { return m_current.Get(); }
    // Releases the old screen's focus; a screen not on top of the stack is
    // pushed (a screen may stand on it more than once, never twice in a
    // row), gets this controller as its delegate and the focus. Null leaves
    // no current screen.
    void SetCurrentScreen(CScreenEx* screen);

    // Calls the script global "ScreenDidFinish" with the screen when the
    // global is set.
    void ScreenDidFinish(CScreenEx* screen) override;
    // Every entry of the screen leaves the stack; when it was current, the
    // top of the stack becomes current.
    void ScreenDestroyed(CScreenEx* screen) override;
    // No screen on the stack tells anybody of its end any more.
    virtual void ReleaseScreens();

    // The stack from the bottom; screens that are gone answer null.
    std::vector<CScreenEx*> GetScreens() const;

private:
    static bool Same(const CEntityRef<CScreenEx>& ref, const CScreenEx* screen)
    {
        return screen && ref.Refers(screen) && ref.GetLiveId() == screen->GetLiveId();
    }

    std::vector<CEntityRef<CScreenEx>> m_screens;
    CEntityRef<CScreenEx> m_current;
};

}  // namespace Norvane
