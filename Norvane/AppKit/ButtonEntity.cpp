#include "Norvane/AppKit/ButtonEntity.h"

#include <cmath>

#include "Norvane/AppKit/ControlDrawing.h"
#include "Norvane/AppKit/TextEntity.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "framework/SpriteEntity.h"
#include "framework/TextureHold.h"
#include "platform/PAL.h"
#include "platform/ResourceManager.h"
#include "platform/Sprite.h"

namespace Norvane {

namespace {

const std::uint32_t DISABLED_TINT = 0x00A5A5A5;
const float MIN_HIT_OPACITY = 0.001f;

// The copy keeps a purge off its texture for as long as anyone holds it.
std::shared_ptr<palSprite> CopyOf(const palSprite* sprite)
{
    if (!sprite)
        return nullptr;
    std::shared_ptr<const void> hold = TIRQFramework::HoldEngineTexture(sprite->GetTexture());
    return std::shared_ptr<palSprite>(new palSprite(*sprite), [hold](palSprite* copy) { delete copy; });
}

// A copy of the resource script's sprite; null for a name it does not define.
std::shared_ptr<palSprite> CopyOfNamed(const std::string& name)
{
    palResourceManager* resources = TIRQFramework::CEngine::Instance()->GetResourceManager();
    return CopyOf(resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr);
}

}  // namespace

CButtonEntity::CButtonEntity(const std::string& up, const std::string& over, const std::string& down,
                             const std::string& name, CButtonListener* listener)
    : m_listener(listener)
{
    Construct(name);
    if (!up.empty())
        SetSpriteUp(up);
    if (!over.empty())
        SetSpriteOver(over);
    if (!down.empty())
        SetSpriteDown(down);
    GetEngine()->GetEntityManager()->RegisterEntity(this);
}

CButtonEntity::CButtonEntity(const palSprite* up, const palSprite* over, const palSprite* down,
                             const std::string& name, CButtonListener* listener)
    : m_listener(listener), m_up(CopyOf(up)), m_over(CopyOf(over)), m_down(CopyOf(down))
{
    Construct(name);
    GetEngine()->GetEntityManager()->RegisterEntity(this);
}

CButtonEntity::~CButtonEntity() = default;

void CButtonEntity::Construct(const std::string& name)
{
    // A screen made the listener of a button that is not its child may go
    // first: its live id tells.
    if (const auto* entity = dynamic_cast<const TIRQFramework::CEntity*>(m_listener))
        m_listenerLiveId = entity->GetLiveId();
    SetName(name);
    SetXY(0.0f, 0.0f);
    SetZ(1.0f);
}

void CButtonEntity::SetSpriteUp(const std::string& name) { m_up = CopyOfNamed(name); }
void CButtonEntity::SetSpriteOver(const std::string& name) { m_over = CopyOfNamed(name); }
void CButtonEntity::SetSpriteDown(const std::string& name) { m_down = CopyOfNamed(name); }
void CButtonEntity::SetSpriteUp(const palSprite* sprite) { m_up = CopyOf(sprite); }
void CButtonEntity::SetSpriteOver(const palSprite* sprite) { m_over = CopyOf(sprite); }
void CButtonEntity::SetSpriteDown(const palSprite* sprite) { m_down = CopyOf(sprite); }

CButtonEntity::CButtonListener* CButtonEntity::Listener() const
{
    if (m_listenerLiveId != 0 && !TIRQFramework::CEntity::FindLive(m_listenerLiveId))
        return nullptr;
    return m_listener;
}

const palSprite* CButtonEntity::Current() const
{
    switch (m_current) {
    case EShown::Up: return m_up.get();
    case EShown::Over: return m_over.get();
    case EShown::Down: return m_down.get();
    case EShown::None: break;
    }
    return nullptr;
}

CTextEntity* CButtonEntity::GetCaption()
{
    if (CTextEntity* title = m_title.Get())
        return title;
    CTextEntity* title = new CTextEntity("");
    // The title lies over the button's centre: it must never take the hover
    // from the button.
    title->SetInHoverArbitration(false);
    title->AttachTo(this);
    title->SetXY(0.0f, 0.0f);
    title->SetZ(1.0f);
    GetEngine()->GetEntityManager()->RegisterEntity(title);
    m_title = title;
    return title;
}

void CButtonEntity::SetTitle(const std::string& text)
{
    GetCaption()->SetText(text);
}

std::string CButtonEntity::GetTitle() const
{
    const CTextEntity* title = m_title.Get();
    return title ? title->GetText() : std::string();
}

bool CButtonEntity::IsShown() const
{
    return IsVisible() && !IsHidden();
}

void CButtonEntity::Update(float dt)
{
    if (m_disableIfHidden && !IsShown())
        return;
    CGUIControl::Update(dt);
}

void CButtonEntity::Render()
{
    if (!m_up || !m_over || !m_down)
        return;
    const bool disabled = !IsEnabled();
    float scale = 1.0f;
    palSprite* sprite;
    if (m_pressed || disabled) {
        m_current = EShown::Down;
        sprite = m_down.get();
    } else if (m_mouseOver) {
        m_current = EShown::Over;
        sprite = m_over.get();
        scale = m_overScale;
    } else {
        m_current = EShown::Up;
        sprite = m_up.get();
    }
    const float sx = GetScrScaleX() * scale, sy = GetScrScaleY() * scale;
    // A vertical scale of 0 would mean "as the horizontal one" to the sprite.
    if (sx == 0.0f || sy == 0.0f)
        return;
    const std::uint32_t saved = sprite->GetColor(0);
    const std::uint32_t rgb = disabled ? DISABLED_TINT : 0x00FFFFFF;
    sprite->SetColor((ColorWithOpacity(saved, GetScrOpacity()) & 0xFF000000) | rgb);
    sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), sx, sy);
    sprite->SetColor(saved);
}

void CButtonEntity::OnMouseOver(bool over)
{
    if (IsPaused())
        return;
    if (over != m_mouseOver) {
        const std::string& handler = over ? m_enterHandler : m_leaveHandler;
        if (!handler.empty())
            CallScriptFunction<void>(CScriptManager::Instance(), handler);
    }
    m_mouseOver = over;
    if (CButtonListener* listener = Listener()) {
        if (over)
            listener->OnButtonMouseEnter(GetName());
        else
            listener->OnButtonMouseLeave(GetName());
    }
    if (CTextEntity* title = m_title.Get())
        title->OnMouseOver(over);
}

void CButtonEntity::OnLeftButton(bool down)
{
    if (IsPaused())
        return;
    m_pressed = down;
    if (down) {
        if (CButtonListener* listener = Listener())
            listener->OnButtonPress(GetName());
        return;
    }
    if (CButtonListener* listener = Listener())
        listener->OnButtonDepress(GetName());
    // Fires only while the press that began here still holds the hover.
    CGUIControl::OnLeftButton(false);
}

void CButtonEntity::Stop()
{
    OnMouseOver(false);
    CEntity::Stop();
}

void CButtonEntity::Go()
{
    CEntity::Go();
    float x = 0.0f, y = 0.0f;
    GetEngine()->GetPAL()->Input_GetMousePos(&x, &y);
    if (TestPoint(x, y))
        OnMouseOver(true);
    m_pressed = false;
}

bool CButtonEntity::PixelTest(const palSprite& sprite, float x, float y) const
{
    const float sx = GetScrScaleX(), sy = GetScrScaleY();
    // A button scaled to nothing (an effector popping it in) covers no texel.
    if (sx == 0.0f || sy == 0.0f)
        return false;
    const float dx = x - GetScrX(), dy = y - GetScrY();
    const float angle = GetScrAngle();
    const float c = std::cos(angle), s = std::sin(angle);
    return TIRQFramework::CSpriteEntity::TestLocalPoint(&sprite, (dx * c + dy * s) / sx, (dy * c - dx * s) / sy);
}

bool CButtonEntity::TestPoint(float x, float y)
{
    if (!IsShown() || GetOpacity() < MIN_HIT_OPACITY)
        return false;
    const palSprite* sprite = m_over ? m_over.get() : Current();
    if (sprite && !m_rectAndTextureTest && !m_rectTestOnly)
        return PixelTest(*sprite, x, y);
    const bool inRect = CGUIControl::TestPoint(x, y);
    if (!sprite || inRect)
        return inRect;
    if (m_rectTestOnly)
        return false;
    return PixelTest(*sprite, x, y);
}

}  // namespace Norvane
