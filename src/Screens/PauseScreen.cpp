#include "src/Screens/PauseScreen.h"

#include <cstdint>
#include <string>

#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "framework/Engine.h"
#include "framework/GUIEntity.h"
#include "framework/SpriteEntity.h"
#include "platform/Font.h"
#include "platform/PAL.h"
#include "platform/Sprite.h"
#include "src/Base/GameApp.h"
#include "src/Screens/SharedFontLook.h"

namespace {

const float kScreenWidth = 1024.0f;
const float kScreenHeight = 768.0f;
const uint32_t kBackdropColour = 0x99000000;
const char kPauseFontFile[] = "data/FontUnicode/default.fnt";
const int kPauseAlignCentre = 2;

}  // namespace

CPauseScreen::CPauseScreen(CQuestionListener* listener)
  : Norvane::CScreenEx("PauseScreen"), m_listener(listener),
    m_listenerEntity(dynamic_cast<TIRQFramework::CEntity*>(listener))
{
    SetOpacity(0.0f);

    // A one-pixel untextured sprite stretched over the screen from its
    // top-left corner.
    auto* backdrop = new TIRQFramework::CSpriteEntity;
    backdrop->SetSprite(std::string());
    backdrop->GetSprite()->SetHotSpot(0.0f, 0.0f);
    backdrop->SetZ(-10.0f);
    backdrop->SetColor(kBackdropColour);
    backdrop->SetScaleX(kScreenWidth);
    backdrop->SetScaleY(kScreenHeight);
    AttachElement(backdrop);

    // Covers the screen in the GUI entities' sharing of the mouse, so that
    // nothing of that kind under the pause screen takes the hover.
    auto* cover = new TIRQFramework::CGUIEntity;
    cover->SetRect(0.0f, 0.0f, kScreenWidth, kScreenHeight);
    AttachElement(cover);

    ScreenShow();
}

CPauseScreen::~CPauseScreen() = default;

void CPauseScreen::Update(float dt)
{
    CScreenEx::Update(dt);
    PAL* pal = TIRQFramework::CEngine::InstancePAL();
    if (!pal || pal->Input_GetKey() == 0 || m_lostFocus)
        return;
    std::string request = "SetPaused";
    if (CQuestionListener* listener = Listener())
        listener->OnRequest(request, 0);
    ScreenDestroy();
}

CQuestionListener* CPauseScreen::Listener() const
{
    if (m_listenerEntity.Unchecked() && !m_listenerEntity.Get())
        return nullptr;
    return m_listener;
}

void CPauseScreen::Render()
{
    palFont* font = Norvane::CResourceManager::Instance()->GetFont(kPauseFontFile, true, false).GetValue();
    if (!font)
        return;
    const CSharedFontLook restore(font);
    const uint32_t alpha = static_cast<uint32_t>(255.0f * GetScrOpacity());
    font->SetColor((alpha << 24) + 0x00FF0000);
    font->Render(512.0f, 284.0f, kPauseAlignCentre, CLocalization::Instance().GetString("PAUSE").c_str());
}

void CPauseScreen::OnFocusGain()
{
    CScreenEntity::OnFocusGain();
    m_lostFocus = false;
}

void CPauseScreen::OnFocusLost()
{
    CScreenEntity::OnFocusLost();
    m_lostFocus = true;
    ScreenDestroy();
}
