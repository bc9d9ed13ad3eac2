#pragma once
// Key-frame effectors with a delayed start and a life-time window that shows
// the target only while the effector's time lies inside it, and the variant
// that hands itself to the entity manager.

#include <string>

#include "framework/AnimationEffector.h"

namespace Norvane {

// Mix-in of an entity whose owner updates its effector itself and whose
// drawing follows a timeline visibility of its own (a composition element):
// while the owner runs that update it sets s_insideUpdate, and a life window
// then switches the timeline visibility instead of the entity's visible flag.
class CTimelineElement
{
public:
    virtual ~CTimelineElement() = default;
    virtual void SetVisible(bool visible) = 0;

    static bool s_insideUpdate;
};

class CAnimationEffectorEx : public TIRQFramework::CAnimationEffector
{
public:
    CAnimationEffectorEx();
    ~CAnimationEffectorEx() override;

    void Update(float dt) override;

    // Shows the first (or, in reverse, the last) key values at once and runs
    // after the delay (seconds of updates).
    void PlayAt(float delay);
    // The target is shown only while the time lies in [start, end]; the
    // duration grows to the end.
    void SetLifeTime(float start, float end);
    // Rewind (which pauses), then apply the life window.
    void SetToStart();
    void SetToFinish();
    void ApplyLifeTime();

    bool IsDelayedStartPending() const { return m_delayPending; }
    float GetRemainingDelay() const { return m_remainingDelay; }
    bool HasLifeTime() const { return m_lifeWindow; }
    float GetLifeStart() const { return m_lifeStart; }
    float GetLifeEnd() const { return m_lifeEnd; }

private:
    bool m_delayPending = false;
    bool m_lifeWindow = false;
    float m_remainingDelay = 0.0f;
    float m_lifeStart = 0.0f;
    float m_lifeEnd = 0.0f;
};

// An effector for free-standing animations: registered with the entity
// manager when it is made (the manager owns it from then on; without a
// manager it stays with its creator), and able to find its target by name.
class CAutoRegisterAnimationEffector : public CAnimationEffectorEx
{
public:
    CAutoRegisterAnimationEffector();
    ~CAutoRegisterAnimationEffector() override;

    using TIRQFramework::CEntity::AttachTo;
    // Attaches to the registered entity of that full dotted name; without
    // one, a Warning row and the effector stays where it is.
    void AttachTo(const std::string& fullName);
};

}  // namespace Norvane
