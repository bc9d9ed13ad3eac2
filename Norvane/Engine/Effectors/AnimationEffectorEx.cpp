#include "Norvane/Engine/Effectors/AnimationEffectorEx.h"

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"

namespace Norvane {

using TIRQFramework::CEntity;

bool CTimelineElement::s_insideUpdate = false;

CAnimationEffectorEx::CAnimationEffectorEx() = default;
CAnimationEffectorEx::~CAnimationEffectorEx() = default;

void CAnimationEffectorEx::Update(float dt)
{
    if (m_delayPending) {
        m_remainingDelay -= dt;
        if (m_remainingDelay > 0.0f)
            return;
        m_delayPending = false;
    }
    CAnimationEffector::Update(dt);
    ApplyLifeTime();
}

void CAnimationEffectorEx::PlayAt(float delay)
{
    m_remainingDelay = delay;
    m_delayPending = true;
    Play();
}

void CAnimationEffectorEx::SetLifeTime(float start, float end)
{
    m_lifeWindow = true;
    m_lifeStart = start;
    m_lifeEnd = end;
    if (GetAnimationTime() < end)
        SetAnimationTime(end);
}

void CAnimationEffectorEx::SetToStart()
{
    RewindToStart();
    ApplyLifeTime();
}

void CAnimationEffectorEx::SetToFinish()
{
    RewindToEnd();
    ApplyLifeTime();
}

void CAnimationEffectorEx::ApplyLifeTime()
{
    CEntity* target = GetTarget();
    if (!m_lifeWindow || !target)
        return;
    const float time = GetCurrentTime();
    const bool inside = m_lifeStart <= time && time <= m_lifeEnd;
    // An effector taken from its element and attached elsewhere still runs
    // while some element updates: only a real timeline element is switched
    // that way.
    if (CTimelineElement::s_insideUpdate) {
        if (CTimelineElement* element = dynamic_cast<CTimelineElement*>(target)) {
            element->SetVisible(inside);
            return;
        }
    }
    if (inside != target->IsVisible())
        target->SetVisible(inside);
}

CAutoRegisterAnimationEffector::CAutoRegisterAnimationEffector()
{
    if (TIRQFramework::CEngine* engine = GetEngine())
        if (CEntityManager* manager = engine->GetEntityManager())
            manager->RegisterEntity(this);
}

CAutoRegisterAnimationEffector::~CAutoRegisterAnimationEffector() = default;

void CAutoRegisterAnimationEffector::AttachTo(const std::string& fullName)
{
    CEntity* target = nullptr;
    if (TIRQFramework::CEngine* engine = GetEngine())
        if (CEntityManager* manager = engine->GetEntityManager())
            target = manager->FindEntity(fullName);
    if (!target) {
        CLog::Instance().Warning("Attaching to a NULL object");
        return;
    }
    CEntity::AttachTo(target);
}

}  // namespace Norvane
