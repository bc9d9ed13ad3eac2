#include "src/Screens/LoadScreen.h"

#include "Norvane/AppKit/ProgressBar.h"
#include "Norvane/AppKit/TextEntity.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/AnimationEffector.h"
#include "framework/Engine.h"
#include "platform/PAL.h"

#include <utility>

using Norvane::CProgressBar;
using Norvane::CTextEntity;
using TIRQFramework::CAnimationEffector;

namespace {

const char kLoadFontFile[] = "data/FontUnicode/ingame_menu.fnt";
const float kCaptionScale = 0.6f;
const int kMinStep = 5;
const int kMaxStep = 25;

void SetCaptionFont(CTextEntity& caption)
{
    caption.SetFont(kLoadFontFile);
    caption.SetScale(kCaptionScale);
}

}  // namespace

CLoadScreen::CLoadScreen(const std::string& name) : Norvane::CScreenEx(name)
{
    SetOpacity(1.0f);
    ScreenShow();

    CTextEntity* caption = new CTextEntity("Press any key");
    caption->SetText(CLocalization::Instance().GetString("LOADING"));
    SetCaptionFont(*caption);
    caption->SetXY(512.0f, 698.0f);
    caption->SetZ(100.0f);
    if (Norvane::CEntityManager* manager = Norvane::EngineEntityManager())
        manager->RegisterEntity(caption);
    m_text = caption;
}

CLoadScreen::~CLoadScreen()
{
    SetProgressBar(nullptr);
    // A screen deleted before it was ever shown never made the caption its
    // child, and nothing else would take it off the screen.
    DestroyCaption();
}

void CLoadScreen::OnShow()
{
    CScreenEx::OnShow();
    if (CTextEntity* caption = m_text.Get())
        caption->AttachTo(this);
}

void CLoadScreen::OnFinish()
{
    CScreenEx::OnFinish();
    SetProgressBar(nullptr);
    DestroyCaption();
}

void CLoadScreen::DestroyCaption()
{
    if (CTextEntity* caption = m_text.Get())
        caption->Destroy();
    m_text.Reset();
}

void CLoadScreen::SetProgressBar(CProgressBar* bar)
{
    CProgressBar* held = m_progressBar.Get();
    if (bar == held)
        return;
    if (held) {
        held->Detach();
        held->Destroy();
    }
    m_progressBar = bar;
    if (bar)
        AttachElement(bar);
}

void CLoadScreen::Update(float dt)
{
    // The fade only: this screen's timer does not run.
    CScreenEntity::Update(dt);
    if (IsDestroy())
        return;

    PAL* pal = TIRQFramework::CEngine::InstancePAL();
    if (!pal)
        return;
    if (m_progressCount < kFullCount) {
        m_progressCount += pal->Random_Int(kMinStep, kMaxStep);
        if (CProgressBar* bar = m_progressBar.Get())
            bar->SetProgress(static_cast<float>(m_progressCount) / kFullCount);
        return;
    }
    if (!m_promptShown) {
        m_promptShown = true;
        ShowPrompt();
    }
    if (pal->Input_GetKey() != 0) {
        Finish();
        Destroy();
    }
}

void CLoadScreen::ShowPrompt()
{
    CTextEntity* caption = m_text.Get();
    if (!caption)
        return;
    caption->SetText(CLocalization::Instance().GetString("PRESS_ANY_KEY"));
    SetCaptionFont(*caption);

    // Swells to full size and back once a second.
    CAnimationEffector* pulse = new CAnimationEffector;
    pulse->AttachTo(caption);
    pulse->SetMode(CAnimationEffector::MODE_LOOP);
    for (const auto& key : {std::make_pair(0.0f, 0.95f), {0.25f, 0.95f}, {0.5f, 1.0f}, {0.75f, 0.95f}, {1.0f, 0.95f}})
        pulse->SetKey(CAnimationEffector::TRACK_SCALE, key.first, key.second);
    pulse->Play();
    if (Norvane::CEntityManager* manager = Norvane::EngineEntityManager())
        manager->RegisterEntity(pulse);
}
