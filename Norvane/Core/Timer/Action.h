#pragma once
// Timed actions: a start delay, then a run of calls while a lifetime lasts,
// then either the end or, when repeating, a pause and another run.

#include <functional>
#include <string>

namespace Norvane {

class IAction {
public:
    // A lifetime that never runs out by itself (compared exactly).
    static constexpr float kUnlimitedLifetime = -8.0f;

    IAction(float delay, bool repeat, float interval, float lifetime);
    virtual ~IAction() = default;

    // Advances the action by one frame of dt seconds.
    virtual void Update(float dt);
    // One step of a live run: false when the run has ended.
    virtual bool Tick(float dt);
    // Starts the pause of a repeating action over.
    virtual void Reset();

    // Runs the finish callback once (the timer's removal of this action);
    // later calls do nothing.
    void Finish();
    void SetFinishCallback(std::function<void()> callback) { m_finish = std::move(callback); }

    float GetDelay() const { return m_delay; }
    void SetDelay(float delay) { m_delay = delay; }
    bool GetRepeat() const { return m_repeat; }
    float GetInterval() const { return m_interval; }
    void SetInterval(float interval);
    float GetLifetime() const { return m_lifetime; }

    void SetName(std::string name) { m_name = std::move(name); }

    IAction(const IAction&) = delete;
    IAction& operator=(const IAction&) = delete;

protected:
    std::function<void()> m_finish;
    float m_delay;
    bool m_repeat;
    float m_pause;
    float m_interval;
    float m_lifetime;
    std::string m_name;  // where the action was made; for debugging only
};

// Calls a parameterless callback on every tick of a live run.
class Action : public IAction {
public:
    Action(std::function<void()> callback, float delay, float interval, float lifetime, bool repeat);
    bool Tick(float dt) override;

private:
    std::function<void()> m_callback;
};

// Calls a callback with the frame time while a duration runs down.
class TimeDependentAction : public IAction {
public:
    TimeDependentAction(std::function<void(float)> callback, float duration, float delay, float interval,
                        float lifetime, bool repeat);
    bool Tick(float dt) override;
    void Reset() override;

private:
    std::function<void(float)> m_callback;
    float m_remaining;
    float m_duration;
};

}  // namespace Norvane
