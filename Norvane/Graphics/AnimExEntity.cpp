#include "Norvane/Graphics/AnimExEntity.h"

#include "Norvane/Graphics/Animation.h"
#include "framework/Engine.h"
#include "platform/ResourceManager.h"

namespace Norvane {

CAnimExEntity::~CAnimExEntity() = default;

void CAnimExEntity::SetAnimRef(const std::string& name)
{
    const TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    palResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    std::shared_ptr<palAnimation> animation = resources ? resources->ShareAnimation(name.c_str()) : nullptr;
    if (animation)
        ShareAnimation(std::move(animation));
    else
        ClearAnimation();
}

void CAnimExEntity::SetHotSpot(float x, float y)
{
    if (palAnimation* animation = GetAnimation())
        animation->SetHotSpot(x, y);
}

void CAnimExEntity::Play()
{
    if (palAnimation* animation = GetAnimation())
        animation->Play();
}

void CAnimExEntity::SetFrame(int frame)
{
    if (palAnimation* animation = GetAnimation())
        animation->SetFrame(frame);
}

void CAnimExEntity::SetFlip(bool x, bool y, bool hotSpot)
{
    if (palAnimation* animation = GetAnimation())
        animation->SetFlip(x, y, hotSpot);
}

void CAnimExEntity::SetColorText(const std::string& colorText)
{
    const uint32_t color = ParseColorString(colorText);
    if (palAnimation* animation = GetAnimation())
        animation->SetColor(color);
    m_color = color;
}

void CAnimExEntity::SetBlendMode(int blend)
{
    if (palAnimation* animation = GetAnimation())
        animation->SetBlendMode(blend);
}

void CAnimExEntity::SetMode(int mode)
{
    if (palAnimation* animation = GetAnimation())
        animation->SetMode(mode);
}

void CAnimExEntity::SetScaleXY(float x, float y)
{
    SetScaleX(x);
    SetScaleY(y);
}

}  // namespace Norvane
