#pragma once
// An entity that draws one frame animation with its screen transform and
// opacity, and advances it as it is updated.

#include <cstdint>
#include <memory>

#include "Norvane/Graphics/Animation.h"
#include "framework/Entity.h"
#include "platform/Animation.h"

namespace TIRQFramework {

class CAnimEntity : public CEntity
{
public:
    CAnimEntity() = default;
    ~CAnimEntity() override;

    // Advances the animation; an animation that several entities show is
    // advanced by the first of them in each pass of the entity manager.
    void Update(float dt) override;
    void Render() override;

    // Shows an animation that someone else keeps; the colours become its
    // first corner's colour. A counted animation (CAnimation) is watched:
    // once its owner deletes it, the entity shows nothing.
    void SetAnimation(palAnimation* animation);
    // Shows an animation it keeps a share of for as long as it shows it.
    void ShareAnimation(std::shared_ptr<palAnimation> animation);
    // Shows an owned copy of the animation (one that keeps its own count on
    // the texture when the animation does); colours as SetAnimation.
    void SetAnimationCopy(const palAnimation* animation);
    // Deletes an owned animation; the entity then shows none.
    void ClearAnimation();
    palAnimation* GetAnimation() const;
    // Expires when the animation shown now is replaced or cleared, or goes.
    std::weak_ptr<const void> GetAnimationLife() const;
    bool OwnsAnimation() const { return m_ownsAnimation; }

    void SetColor(uint32_t color) { m_color = color; }
    uint32_t GetColor() const { return m_color; }
    void SetRestoreColor(uint32_t color) { m_restoreColor = color; }
    uint32_t GetRestoreColor() const { return m_restoreColor; }

protected:
    // Not to be followed without the check GetAnimation makes.
    palAnimation* m_animation = nullptr;
    Norvane::CAnimationRef m_watched;
    std::shared_ptr<palAnimation> m_share;
    // Keeps a purge off the texture an owned copy draws.
    std::shared_ptr<const void> m_textureHold;
    // Renewed whenever the shown animation changes.
    std::shared_ptr<const void> m_shownLife = std::make_shared<char>();
    bool m_ownsAnimation = false;
    uint32_t m_color = 0xFFFFFFFF;
    uint32_t m_restoreColor = 0xFFFFFFFF;

private:
    void Show(palAnimation* animation, bool owned);
};

}  // namespace TIRQFramework
