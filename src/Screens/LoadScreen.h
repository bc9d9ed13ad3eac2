#pragma once
// The scripts' loading screen: a "LOADING" caption, an optional progress bar
// the scripts supply, and a count that fills the bar by a random step each
// update. When the count is full the caption becomes a pulsing prompt, and
// the next key or mouse button finishes and destroys the screen. It loads
// nothing itself: the count is paced by updates only.

#include <string>

#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Engine/EntityRef.h"

namespace Norvane {
class CProgressBar;
class CTextEntity;
}  // namespace Norvane

class CLoadScreen : public Norvane::CScreenEx
{
public:
    static const int kFullCount = 870;

    explicit CLoadScreen(const std::string& name);
    // Destroys the bar and the caption, shown or not.
    ~CLoadScreen() override;

    void Update(float dt) override;
    void OnShow() override;
    void OnFinish() override;

    Norvane::CProgressBar* GetProgressBar() const { return m_progressBar.Get(); }
    // The bar held before is detached and destroyed; the new one is handed
    // to the entity manager and becomes a child of the screen. The bar
    // already held changes nothing.
    void SetProgressBar(Norvane::CProgressBar* bar);

private:
    void ShowPrompt();
    void DestroyCaption();

    Norvane::CEntityRef<Norvane::CTextEntity> m_text;
    bool m_promptShown = false;
    int m_progressCount = 0;
    Norvane::CEntityRef<Norvane::CProgressBar> m_progressBar;
};
