#include "src/Screens/Level/PlayField/Hint.h"

#include <cmath>

#include <luabind/luabind.hpp>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/EntityFactory.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "Norvane/Engine/EntityManager.h"
#include "src/Screens/Level/PlayField/GameObject.h"

using Norvane::CEntityRef;
using Norvane::CParticleSystemEntity;

namespace {

const float kPi = 3.14159265358979f;
const int kEmitterCount = 4;
const float kEmitterRadius = 60.0f;
const char* const kPresetFile = "data/ParticleSystem/HintNew.psi";
const char* const kParticleSprite = "HintNewParticle";

// The Z the level's scripts want for a hint at the target; a failed call or
// an answer that is not a number gives the default.
float HintZFor(CGameObject* target)
{
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    const luabind::object z = Norvane::CallScriptFunction<luabind::object>(scripts, "GetHintZ", target);
    if (z.is_valid() && luabind::type(z) == LUA_TNUMBER)
        return luabind::object_cast<float>(z);
    return Hint::kDefaultZ;
}

}  // namespace

Hint::Hint()
{
    Stop();
    if (Norvane::CEntityManager* manager = Norvane::EngineEntityManager())
        manager->RegisterEntity(this);
}

Hint::~Hint() = default;

std::vector<CParticleSystemEntity*> Hint::GetEmitters() const
{
    std::vector<CParticleSystemEntity*> emitters;
    for (const CEntityRef<CParticleSystemEntity>& ref : m_emitters)
        if (CParticleSystemEntity* emitter = ref.Get())
            emitters.push_back(emitter);
    return emitters;
}

void Hint::DestroyEmitters()
{
    for (CParticleSystemEntity* emitter : GetEmitters())
        emitter->Destroy();
    m_emitters.clear();
}

void Hint::Start(CGameObject* target)
{
    if (!target)
        return;
    DestroyEmitters();
    const std::shared_ptr<palSprite> sprite = Norvane::FindResourceSprite(kParticleSprite);
    for (int i = 0; i < kEmitterCount; ++i) {
        auto* emitter = new CParticleSystemEntity;
        emitter->AttachTo(this);
        emitter->LoadPreset(kPresetFile, sprite);
        if (!Norvane::HandToEntityManager(emitter, "Hint::Start"))
            continue;
        m_emitters.emplace_back(emitter);
        const float angle = static_cast<float>(i) * kPi / 2.0f;
        emitter->SetXY(kEmitterRadius * std::cos(angle), kEmitterRadius * std::sin(angle));
    }
    SetScrXY(target->GetScrX(), target->GetScrY());
    SetZ(HintZFor(target));
    Show();
    Go();
    m_countdown = kCircleTime;
}

void Hint::Update(float dt)
{
    const bool running = m_countdown > 0.0f;
    m_countdown -= dt;
    if (running && m_countdown <= 0.0f)
        Finish();
    for (CParticleSystemEntity* emitter : GetEmitters()) {
        palVector position = emitter->GetPos();
        position.Rotate(dt * kPi);
        emitter->SetXY(position.x, position.y);
    }
}

void Hint::Finish()
{
    if (m_countdown > 0.0f)
        m_countdown = 0.0f;
    for (CParticleSystemEntity* emitter : GetEmitters()) {
        palParticleSystem* system = emitter->GetParticleSystem();
        if (!emitter->IsAlive() || !system || system->info.nEmission == kBurstEmission)
            continue;
        palParticleSystemInfo& info = system->info;
        info.fLifetime = 0.8f;
        info.fSpread = 2.0f * kPi;
        info.fSpeedMin = 20.0f;
        info.fSpeedMax = 30.0f;
        info.fParticleLifeMin = 1.0f;
        info.fParticleLifeMax = 2.0f;
        info.nEmission = kBurstEmission;
        system->Fire();
    }
}
