#pragma once
// A process-wide first-in, first-out list of parameterless calls, drained at
// the start of every entry into the script host. It starts out holding every
// script registration function (see Core/Registration), so all bindings exist
// before the first line of script code runs, whichever entry comes first.

#include <functional>
#include <vector>

namespace Norvane {

class DeferredCallQueue {
public:
    using Callable = std::function<void()>;

    // The one queue, made on the first call and freed at process exit;
    // callables still queued then are released uncalled.
    static DeferredCallQueue& Instance();

    // Appends a copy of the callable.
    void Push(Callable callable);

    // Calls everything queued so far, in push order. Callables pushed while
    // this runs wait for the next run, which may be a nested one started by a
    // callable that enters the script host. An exception from a callable
    // leaves the run; the callables after it in this run are dropped uncalled.
    void Run();

    DeferredCallQueue(const DeferredCallQueue&) = delete;
    DeferredCallQueue& operator=(const DeferredCallQueue&) = delete;

private:
    DeferredCallQueue() = default;

    std::vector<Callable> m_calls;
};

// Queues a callable on the one queue and returns true, so that the result can
// initialise a static flag.
bool RegisterScriptBinding(DeferredCallQueue::Callable callable);

}  // namespace Norvane
