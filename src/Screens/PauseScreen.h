#pragma once
// The pause screen over a level: it darkens the whole screen and shows the
// word for "PAUSE"; the next key or mouse button asks its listener to
// resume ("SetPaused", 0) and fades the screen out.

#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Engine/EntityRef.h"

class CQuestionListener;

class CPauseScreen : public Norvane::CScreenEx
{
public:
    // The listener is not owned. When it is an entity (the level screen),
    // a listener that is gone is not told.
    explicit CPauseScreen(CQuestionListener* listener);
    ~CPauseScreen() override;

    void Update(float dt) override;
    void Render() override;
    void OnFocusGain() override;
    // A pause screen covered by another screen goes away without telling
    // its listener.
    void OnFocusLost() override;

private:
    CQuestionListener* Listener() const;

    bool m_lostFocus = false;
    CQuestionListener* m_listener;
    Norvane::CEntityRef<TIRQFramework::CEntity> m_listenerEntity;
};
