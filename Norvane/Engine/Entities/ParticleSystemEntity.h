#pragma once
// An entity around one particle system of the platform layer: the emitter
// follows the entity's screen position, fires on the first update and may
// turn with the entity's angle and fade with its opacity.

#include <memory>
#include <string>

#include "framework/Entity.h"
#include "platform/ParticleSystem.h"

class palSprite;

namespace Norvane {

class CParticleSystemEntity : public TIRQFramework::CEntity
{
public:
    // Without a system until LoadPreset: such an entity draws and updates
    // nothing.
    CParticleSystemEntity();
    ~CParticleSystemEntity() override;

    void Update(float dt) override;
    void Render() override;

    // Replaces the system by a new one from the preset file drawing the
    // sprite (none: it draws nothing); the new system is not fired.
    // The sprite is kept by someone else.
    virtual void LoadPreset(const std::string& presetFile, palSprite* sprite);
    // The system keeps a share of the sprite for as long as it lives.
    void LoadPreset(const std::string& presetFile, std::shared_ptr<palSprite> sprite);

    palParticleSystem* GetParticleSystem() const { return m_system.get(); }
    // The system as the scripts hold it: stale once the entity replaces the
    // system or goes.
    const std::shared_ptr<palParticleSystem>& GetSharedParticleSystem() const { return m_system; }
    // On fires the system; off stops emission and lets live particles
    // finish. Either way the first update no longer fires it.
    void SetGeneration(bool on);
    void AffectedByEntityAngle(bool affected) { m_affectedByAngle = affected; }
    void AffectedByOpacity(bool affected) { m_affectedByOpacity = affected; }

private:
    // Shared only with the weak references of scripts.
    std::shared_ptr<palParticleSystem> m_system;
    bool m_fired = false;
    bool m_affectedByAngle = false;
    bool m_affectedByOpacity = false;
};

// A share of the resource script's sprite of that name, or null (also
// without a resource script).
std::shared_ptr<palSprite> FindResourceSprite(const std::string& name);

// A new registered entity with a system from the preset and the named
// sprite; null without an entity manager.
CParticleSystemEntity* CreateParticleSystemEntity(const std::string& presetFile, const std::string& spriteName);

}  // namespace Norvane
