#pragma once
// The engine's game object: an entity that shows one frame animation it
// owns, carries particle-system entities attached to it as children, can be
// clipped to a rectangle, and can be tested against another game object for
// overlapping visible pixels. It registers itself with the entity manager
// when it is made.

#include <cstdint>
#include <string>
#include <vector>

#include "Norvane/Engine/AutoRegisterEntity.h"
#include "Norvane/Engine/EntityRef.h"
#include "Norvane/Engine/RenderClipper.h"
#include "Norvane/Graphics/Animation.h"

namespace Norvane {

class CParticleSystemEntity;

class CGameObjectBase : public CAutoRegisterEntity, public CRenderClipper
{
public:
    // Takes ownership of the animation (a script that made it no longer
    // deletes it), or a copy of it when it has an owner already, and starts
    // it when it has a positive frame rate.
    CGameObjectBase(const std::string& name, CAnimation* animation, float x, float y, float z, float angle,
                    float scaleX, float scaleY);
    ~CGameObjectBase() override;

    void Update(float dt) override;
    void Render() override;

    // The object keeps ownership; null for an object made without one.
    CAnimation* GetAnimation() const { return m_animation; }
    // Shows a copy of the animation; the previous one is deleted.
    void SetAnimation(const CAnimation& animation);

    // A new, fired particle system attached to the object (with scatter it
    // emits from a random point of the frame every frame).
    CParticleSystemEntity* AddParticleSystem(const std::string& presetFile, const std::string& spriteName,
                                             bool scatter);
    bool HasParticleSystem();
    // By 0-based index in the order of attachment; an index outside the list
    // writes a Warning row (and answers null).
    CParticleSystemEntity* GetParticleSystem(int index);
    void DeleteParticleSystem(int index);
    // Stops and destroys every attached system.
    void ResetParticleSystem();

private:
    struct SAttachedParticleSystem {
        CEntityRef<CParticleSystemEntity> system;
        bool scatter;
    };

    // Drops the records of systems that a script destroyed or took away;
    // those are never written to again.
    void DropLostParticleSystems();
    static void StopAndDestroy(CParticleSystemEntity& system);

    CAnimation* m_animation = nullptr;
    std::vector<SAttachedParticleSystem> m_particleSystems;
};

// True when a pixel of one object whose alpha is above the threshold lies on
// a pixel of the other whose alpha is above it. An object without an
// animation, or whose texture cannot be read, overlaps nothing.
bool IsIntersect(const CGameObjectBase& a, const CGameObjectBase& b, uint32_t threshold);

}  // namespace Norvane
