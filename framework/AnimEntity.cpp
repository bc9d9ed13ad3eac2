#include "framework/AnimEntity.h"

#include <unordered_set>

#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Graphics/Animation.h"
#include "framework/SpriteEntity.h"
#include "framework/TextureHold.h"

namespace TIRQFramework {

namespace {

// The animations advanced in the entity manager's current update pass.
struct AdvancedInPass
{
    const Norvane::CEntityManager* manager = nullptr;
    unsigned long long pass = 0;
    std::unordered_set<const palAnimation*> animations;
};

// True the first time in a pass of the manager; outside a pass (no manager)
// always true.
bool FirstAdvanceInPass(const Norvane::CEntityManager* manager, const palAnimation* animation)
{
    if (!manager)
        return true;
    static AdvancedInPass advanced;
    if (advanced.manager != manager || advanced.pass != manager->GetUpdatePass()) {
        advanced.manager = manager;
        advanced.pass = manager->GetUpdatePass();
        advanced.animations.clear();
    }
    return advanced.animations.insert(animation).second;
}

}  // namespace

CAnimEntity::~CAnimEntity()
{
    ClearAnimation();
}

void CAnimEntity::ClearAnimation()
{
    if (m_ownsAnimation)
        delete m_animation;
    m_animation = nullptr;
    m_watched = Norvane::CAnimationRef();
    m_share.reset();
    m_textureHold.reset();
    m_ownsAnimation = false;
    m_shownLife = std::make_shared<char>();
}

std::weak_ptr<const void> CAnimEntity::GetAnimationLife() const
{
    // A watched animation also goes when its owner deletes it.
    if (m_watched.IsSet())
        return m_watched.GetLifeToken();
    return m_shownLife;
}

palAnimation* CAnimEntity::GetAnimation() const
{
    return m_watched.IsSet() && !m_watched.Get() ? nullptr : m_animation;
}

void CAnimEntity::Show(palAnimation* animation, bool owned)
{
    if (animation != GetAnimation())
        ClearAnimation();
    m_animation = animation;
    m_ownsAnimation = animation && owned;
    if (animation)
        m_color = m_restoreColor = animation->GetColor(0);
}

void CAnimEntity::SetAnimation(palAnimation* animation)
{
    Show(animation, false);
    m_watched = Norvane::CAnimationRef(dynamic_cast<Norvane::CAnimation*>(animation));
}

void CAnimEntity::ShareAnimation(std::shared_ptr<palAnimation> animation)
{
    SetAnimation(animation.get());
    m_share = std::move(animation);
}

void CAnimEntity::SetAnimationCopy(const palAnimation* animation)
{
    palAnimation* copy = nullptr;
    if (const auto* counted = dynamic_cast<const Norvane::CAnimation*>(animation))
        copy = Norvane::TakeOrCopy(new Norvane::CAnimation(*counted));
    else if (animation)
        copy = new palAnimation(*animation);
    Show(copy, true);
    m_textureHold = HoldEngineTexture(copy ? copy->GetTexture() : 0);
}

void CAnimEntity::Update(float dt)
{
    palAnimation* animation = GetAnimation();
    if (!animation)
        return;
    if (FirstAdvanceInPass(Norvane::EngineEntityManager(), animation))
        animation->Update(dt);
}

void CAnimEntity::Render()
{
    if (palAnimation* animation = GetAnimation())
        DrawPictureOfEntity(*this, *animation, m_color, m_restoreColor);
}

}  // namespace TIRQFramework
