#include "Norvane/Engine/Entities/ParticleSystemEntity.h"

#include "Norvane/Engine/Entities/EntityFactory.h"
#include "framework/Engine.h"
#include "platform/ResourceManager.h"

namespace Norvane {

CParticleSystemEntity::CParticleSystemEntity() = default;
CParticleSystemEntity::~CParticleSystemEntity() = default;

void CParticleSystemEntity::LoadPreset(const std::string& presetFile, palSprite* sprite)
{
    m_system.reset();
    m_system = std::make_shared<palParticleSystem>(presetFile.c_str(), sprite);
}

void CParticleSystemEntity::LoadPreset(const std::string& presetFile, std::shared_ptr<palSprite> sprite)
{
    m_system.reset();
    // The share goes with the system, also where a script still holds it.
    m_system = std::shared_ptr<palParticleSystem>(new palParticleSystem(presetFile.c_str(), sprite.get()),
                                                  [sprite](palParticleSystem* system) { delete system; });
}

void CParticleSystemEntity::SetGeneration(bool on)
{
    if (m_system) {
        if (on)
            m_system->Fire();
        else
            m_system->Stop(false);
    }
    m_fired = true;
}

void CParticleSystemEntity::Update(float dt)
{
    if (!m_system)
        return;
    if (!m_fired) {
        m_system->Fire();
        m_fired = true;
        return;
    }
    if (!IsVisible())
        return;
    if (m_affectedByAngle) {
        const float direction = m_system->info.fDirection;
        m_system->info.fDirection = direction + GetScrAngle();
        m_system->Update(dt);
        m_system->info.fDirection = direction;
    } else {
        m_system->Update(dt);
    }
}

void CParticleSystemEntity::Render()
{
    if (!m_system)
        return;
    m_system->MoveTo(GetScrX(), GetScrY());
    if (m_system->GetParticlesAlive() <= 0)
        return;
    if (!m_affectedByOpacity)
        m_system->Render();
    else if (IsVisible())
        m_system->RenderWithAlpha(GetScrOpacity());
}

std::shared_ptr<palSprite> FindResourceSprite(const std::string& name)
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    palResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->ShareSprite(name.c_str()) : nullptr;
}

CParticleSystemEntity* CreateParticleSystemEntity(const std::string& presetFile, const std::string& spriteName)
{
    CParticleSystemEntity* entity = new CParticleSystemEntity;
    entity->LoadPreset(presetFile, FindResourceSprite(spriteName));
    return HandToEntityManager(entity, "CreateParticleSystemEntity");
}

}  // namespace Norvane
