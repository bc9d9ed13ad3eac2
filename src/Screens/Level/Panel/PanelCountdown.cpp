// The hint and skip countdown: while it runs, the guarded button (the hint
// button, in a mini-game the skip button) is paused and an image on it fills
// up from the bottom; when it ends, the buttons work again.

#include "src/Screens/Level/Panel/Panel.h"

#include <algorithm>
#include <sstream>

#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "Norvane/Graphics/Animation.h"
#include "src/Screens/Level/Panel/PanelSupport.h"

using Norvane::CGameObjectBase;

void CPanel::SetDelayTimer(float seconds)
{
    const float old = m_delayTimer;
    const float start = m_inMiniGame ? GetStartMiniGameTimer() : GetStartHintTimer();
    CGameObjectBase* guarded = Part(m_inMiniGame ? "button_l_skip" : "button_l_hint");
    CGameObjectBase* background = Part("timer_back1");
    CGameObjectBase* finished = Part("timer_filled");

    if (guarded) {
        if (background)
            background->AttachTo(guarded);
        if (finished)
            finished->AttachTo(guarded);
    }

    const bool ranOut = old > 0.0f && seconds == 0.0f;
    const bool stayedIdle = old <= 0.0f && seconds <= 0.0f;
    if ((ranOut || stayedIdle) && finished) {
        finished->Show();
        finished->Go();
    }
    if (stayedIdle) {
        ShowPart("timer_back1", true);
        ShowPart("timer_back2", true);
    }

    m_delayTimer = seconds;

    if (seconds > 0.0f) {
        if (finished)
            finished->Hide();
        CutFill(seconds, start);
        for (const char* name : {"button_l_skip", "button_l_hint"})
            if (CGameObjectBase* button = Part(name))
                button->Stop();
        FinishSlidesOfStoppedParts();
        ShowPart("timer_back1", true);
        ShowPart("timer_back2", true);
    } else {
        for (const char* name : {"button_l_skip", "button_l_hint"})
            if (CGameObjectBase* button = Part(name))
                button->Go();
        for (const char* name : {"skip", "hint"})
            SetPartVisible(name, true);
        for (const char* name : {"skip_mouse_over", "skip_mouse_pressed", "hint_mouse_over", "hint_mouse_pressed"})
            SetPartVisible(name, false);
    }

    if (m_mode == PANEL_MODE_TASKS)
        WriteHintTimer();
}

void CPanel::CutFill(float remaining, float start)
{
    CGameObjectBase* fill = Part("timer_back2");
    Norvane::CAnimation* animation = fill ? fill->GetAnimation() : nullptr;
    PAL* pal = TIRQFramework::CEngine::InstancePAL();
    if (!animation || !pal)
        return;
    const HTEXTURE texture = animation->GetTexture();
    const float width = static_cast<float>(pal->Texture_GetWidth(texture, true));
    const float height = static_cast<float>(pal->Texture_GetHeight(texture, true));
    // The part still to wait; a countdown longer than its start value shows
    // an empty fill.
    const float waiting = start > 0.0f ? std::min(1.0f, std::max(0.0f, remaining / start)) : 0.0f;
    const float elapsed = height * (1.0f - waiting);
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    animation->GetTextureRect(&x, &y, &w, &h);
    // The lower rows stay where they are when the whole image is drawn
    // around its centre, so the fill rises from the bottom.
    animation->palSprite::SetTextureRect(x, height - elapsed, w, elapsed, true);
    animation->SetHotSpot(0.5f * width, elapsed - 0.5f * height);
}

void CPanel::WriteHintTimer()
{
    Norvane::SPlayer* player = panel_support::CurrentPlayer();
    if (!player)
        return;
    std::ostringstream text;
    text << m_delayTimer;
    player->gameState.SetState("HintTimer", text.str());
}
