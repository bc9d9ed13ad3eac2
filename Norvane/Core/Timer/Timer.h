#pragma once
// Delayed, repeated and continuous calls driven by frame time. The owner
// advances the timer once a frame (and skips that while IsPaused holds; the
// timer itself ignores its paused flag).

#include "Norvane/Core/Timer/Action.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>

namespace Norvane {

class Timer {
public:
    Timer() = default;
    ~Timer();

    // Adds an action that waits `delay` seconds, then calls `callback` on
    // every update while its lifetime lasts (-1 counts as 0: one call;
    // IAction::kUnlimitedLifetime: until cleared); with `repeat` it starts
    // again after each `interval`. `name` and `flag` are not used.
    std::shared_ptr<Action> Add(std::function<void()> callback, float delay, const std::string& name, bool repeat,
                                float interval, float lifetime, bool flag);

    // Calls `callback` once, `delay` seconds from now.
    std::shared_ptr<Action> AddOnce(std::function<void()> callback, float delay)
    {
        return Add(std::move(callback), delay, "", false, 0.0f, -1.0f, false);
    }

    // As above with a callback taking the frame time, called while `duration`
    // runs down; a lifetime of -1 counts as the duration.
    std::shared_ptr<TimeDependentAction> Add(std::function<void(float)> callback, float duration, float delay,
                                             const std::string& name, bool repeat, float interval, float lifetime,
                                             bool flag);

    // Advances every action by dt seconds, in the order they were added.
    // Callbacks may add, finish and clear actions meanwhile: actions added
    // now are first advanced by the next update.
    void Update(float dt);

    // Removes every action without running its callback.
    void Clear();

    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    using ActionList = std::list<std::shared_ptr<IAction>>;

    // Appends the action and gives it a finish callback that erases exactly
    // its own entry.
    void Append(const std::shared_ptr<IAction>& action, int line, const char* signature);

    ActionList m_actions;
    bool m_paused = false;
};

}  // namespace Norvane
