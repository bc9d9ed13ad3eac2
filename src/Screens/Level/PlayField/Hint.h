#pragma once
// The mark the play field puts on a hinted object: four particle emitters
// circle it for a few seconds and then burst. One hint entity is made per
// play field and reused for every hint.

#include <vector>

#include "Norvane/Engine/EntityRef.h"
#include "framework/Entity.h"

namespace Norvane {
class CParticleSystemEntity;
}
class CGameObject;

class Hint : public TIRQFramework::CEntity
{
public:
    // Seconds the emitters circle before they burst.
    static constexpr float kCircleTime = 4.0f;
    // Particles per second of the burst; an emitter at this rate has burst.
    static constexpr int kBurstEmission = 400;
    // The Z taken when the scripts give none.
    static constexpr float kDefaultZ = 120.0f;

    // Paused, and registered with the entity manager.
    Hint();
    ~Hint() override;

    // Circles, then bursts, at the target's screen position as it is now.
    void Update(float dt) override;

    // Replaces the emitters by four new ones round the target and starts a
    // fresh countdown; the Z comes from the script function "GetHintZ".
    void Start(CGameObject* target);
    // Ends the countdown and bursts every emitter that has not burst yet.
    void Finish();

    float GetCountdown() const { return m_countdown; }
    // The emitters of the last start that still exist, in order.
    std::vector<Norvane::CParticleSystemEntity*> GetEmitters() const;

private:
    void DestroyEmitters();

    float m_countdown = 0.0f;
    std::vector<Norvane::CEntityRef<Norvane::CParticleSystemEntity>> m_emitters;
};
