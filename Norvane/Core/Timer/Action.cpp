#include "Norvane/Core/Timer/Action.h"

namespace Norvane {

IAction::IAction(float delay, bool repeat, float interval, float lifetime)
    : m_delay(delay), m_repeat(repeat), m_pause(interval), m_interval(interval), m_lifetime(lifetime)
{
}

void IAction::Update(float dt)
{
    if (m_delay > 0) {
        m_delay -= dt;
        return;
    }
    if (Tick(dt))
        return;
    if (!m_repeat) {
        Finish();
        return;
    }
    if (m_pause > 0) {
        m_pause -= dt;
        return;
    }
    if (m_pause == 0) {
        Reset();
        return;
    }
    // The pause overshot: the overshoot becomes the next run's delay.
    m_delay = m_pause;
    m_pause = 0;
    if (m_lifetime < 0)
        m_lifetime = 0;
    Reset();
}

bool IAction::Tick(float dt)
{
    if (m_lifetime == kUnlimitedLifetime)
        return true;
    if (m_lifetime >= 0) {
        m_lifetime -= dt;
        return true;
    }
    return false;
}

void IAction::Reset()
{
    m_pause = m_interval;
}

void IAction::Finish()
{
    // Moved out first: the callback removes this action from its timer,
    // which may free the action while the callback runs.
    std::function<void()> finish;
    finish.swap(m_finish);
    if (finish)
        finish();
}

void IAction::SetInterval(float interval)
{
    m_interval = interval;
    m_pause = interval;
}

Action::Action(std::function<void()> callback, float delay, float interval, float lifetime, bool repeat)
    : IAction(delay, repeat, interval, lifetime), m_callback(std::move(callback))
{
}

bool Action::Tick(float dt)
{
    if (m_lifetime == kUnlimitedLifetime) {
        if (m_callback)
            m_callback();
        return true;
    }
    if (m_lifetime >= 0) {
        m_lifetime -= dt;
        if (m_callback)
            m_callback();
        return true;
    }
    return false;
}

TimeDependentAction::TimeDependentAction(std::function<void(float)> callback, float duration, float delay,
                                         float interval, float lifetime, bool repeat)
    : IAction(delay, repeat, interval, lifetime),
      m_callback(std::move(callback)),
      m_remaining(duration),
      m_duration(duration)
{
}

bool TimeDependentAction::Tick(float dt)
{
    if (m_lifetime != kUnlimitedLifetime) {
        if (m_lifetime < 0)
            return false;
        m_lifetime -= dt;
    }
    if (m_remaining < 0)
        return false;
    m_remaining -= dt;
    if (m_callback)
        m_callback(dt);
    return true;
}

void TimeDependentAction::Reset()
{
    m_pause = m_interval;
    m_remaining = m_duration;
}

}  // namespace Norvane
