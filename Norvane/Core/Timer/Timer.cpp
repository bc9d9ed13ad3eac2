#include "Norvane/Core/Timer/Timer.h"

#include <vector>

namespace Norvane {

namespace {

const float kLifetimeOfDuration = -1.0f;

}  // namespace

Timer::~Timer()
{
    Clear();
}

std::shared_ptr<Action> Timer::Add(std::function<void()> callback, float delay, const std::string& name, bool repeat,
                                   float interval, float lifetime, bool flag)
{
    if (lifetime == kLifetimeOfDuration)
        lifetime = 0;
    auto action = std::make_shared<Action>(std::move(callback), delay, interval, lifetime, repeat);
    Append(action, __LINE__, __PRETTY_FUNCTION__);
    return action;
}

std::shared_ptr<TimeDependentAction> Timer::Add(std::function<void(float)> callback, float duration, float delay,
                                                const std::string& name, bool repeat, float interval,
                                                float lifetime, bool flag)
{
    if (lifetime == kLifetimeOfDuration)
        lifetime = duration;
    auto action =
        std::make_shared<TimeDependentAction>(std::move(callback), duration, delay, interval, lifetime, repeat);
    Append(action, __LINE__, __PRETTY_FUNCTION__);
    return action;
}

void Timer::Append(const std::shared_ptr<IAction>& action, int line, const char* signature)
{
    action->SetName("Norvane/Core/Timer/Timer.cpp(" + std::to_string(line) + "): " + signature);
    const ActionList::iterator entry = m_actions.insert(m_actions.end(), action);
    ActionList* actions = &m_actions;
    action->SetFinishCallback([actions, entry] { actions->erase(entry); });
}

void Timer::Update(float dt)
{
    // A snapshot keeps every action alive for the pass and lets callbacks
    // change the list meanwhile.
    const std::vector<std::shared_ptr<IAction>> snapshot(m_actions.begin(), m_actions.end());
    for (const std::shared_ptr<IAction>& action : snapshot)
        action->Update(dt);
}

void Timer::Clear()
{
    while (!m_actions.empty()) {
        const std::shared_ptr<IAction> first = m_actions.front();
        first->Finish();
        // Only a finished-but-listed action could be left; never loop on it.
        if (!m_actions.empty() && m_actions.front() == first)
            m_actions.pop_front();
    }
}

}  // namespace Norvane
