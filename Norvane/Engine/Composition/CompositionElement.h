#pragma once
// One picture of a composition: a frame animation driven by its own
// key-frame effector with a life window, placed through a transform parent
// of its own kind, drawn as one transformed quad. Its sequence updates and
// draws it; the entity manager does neither once a sequence holds it.

#include <cstdint>
#include <memory>

#include "Norvane/Core/Geometry.h"
#include "Norvane/Engine/Effectors/AnimationEffectorEx.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/Entity.h"
#include "platform/PAL.h"

namespace Norvane {

class CAnimation;

class CCompositionElement : public TIRQFramework::CEntity,
                            public CTimelineElement,
                            public std::enable_shared_from_this<CCompositionElement>
{
public:
    // Takes the animation (which may be null), or a copy of it when another
    // owner has it; the script that made it no longer deletes it.
    explicit CCompositionElement(CAnimation* animation);
    ~CCompositionElement() override;

    // Advances the animation and the effector (unless the effector is
    // paused or destroyed), then the frame synchronisation.
    void Update(float dt) override;
    void Render() override;

    virtual void SetTransformDirty(bool dirty) { m_transformDirty = dirty; }
    // The timeline visibility: drawn and animated only while true.
    void SetVisible(bool visible) override { m_timelineVisible = visible; }
    // A seek of the effector and the frame to that time.
    virtual void SetTime(float time);
    // Rewinds effector and frame to the end or to the start.
    virtual void SetToEnd(bool toEnd);
    // Draws with this colour from now on instead of the animation's.
    virtual void SetBlendColor(uint32_t color);

    CAnimation* GetTexture() const { return m_animation.get(); }
    CAnimationEffectorEx* GetEffector() const { return m_effector.get(); }

    CCompositionElement* GetParentElement() const { return m_parentElement.Get(); }
    // Refuses (with a Warning row) a parent that would make the element its
    // own ancestor.
    void SetParentElement(CCompositionElement* parent);

    // The element's and the animation's hot spot.
    void SetHotSpot(float x, float y);
    void SetFrameSynchronizationActive(bool active) { m_frameSync = active; }

    bool IsTimelineVisible() const { return m_timelineVisible; }
    float GetOpacityFactor() const { return m_opacityFactor; }
    void SetOpacityFactor(float factor) { m_opacityFactor = factor; }
    bool UsesBlendColor() const { return m_useBlendColor; }
    uint32_t GetBlendColor() const { return m_blendColor; }
    const SAffineMatrix& GetWorldMatrix() const { return m_world; }

protected:
    // Opacities below this draw nothing.
    static constexpr float kInvisibleAlpha = 0.01f;

    // Recomputes the world matrix when its inputs or the parent's matrix
    // changed, at most once a rendered frame; true when it changed in the
    // current frame. Nothing happens without a render context.
    bool UpdateWorldTransform();
    void ShowEndFrame(bool toEnd);

private:
    bool IsAncestorOrSelf(const CCompositionElement* element) const;
    void SynchronizeFrame();

    bool m_useBlendColor = false;
    bool m_transformDirty = true;
    std::shared_ptr<CAnimation> m_animation;
    std::shared_ptr<CAnimationEffectorEx> m_effector;
    CEntityRef<CCompositionElement> m_parentElement;
    float m_cachedX = 0.0f;
    float m_cachedY = 0.0f;
    float m_cachedScaleX = 0.0f;
    float m_cachedScaleY = 0.0f;
    float m_cachedAngle = 0.0f;
    float m_hotX = 0.0f;
    float m_hotY = 0.0f;
    int m_lastChangedFrame = -1;
    SAffineMatrix m_world;
    SAffineMatrix m_local;
    float m_opacityFactor = 1.0f;
    palQuad m_quad{};
    uint32_t m_blendColor = 0xFFFFFFFF;
    bool m_timelineVisible = true;
    bool m_frameSync = false;
};

// A new element over a one-frame picture of the whole texture, handed to the
// entity manager until a sequence takes it over.
CCompositionElement* CreateCompositionElement(const std::string& textureName);

}  // namespace Norvane
