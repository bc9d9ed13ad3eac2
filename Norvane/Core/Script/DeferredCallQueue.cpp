#include "Norvane/Core/Script/DeferredCallQueue.h"

#include "Norvane/Core/Registration/ScriptRegistrationList.h"

#include <utility>

namespace Norvane {

DeferredCallQueue& DeferredCallQueue::Instance()
{
    static DeferredCallQueue queue;
    static const bool seeded = (QueueScriptRegistrations(queue), true);
    (void)seeded;
    return queue;
}

void DeferredCallQueue::Push(Callable callable)
{
    m_calls.push_back(std::move(callable));
}

void DeferredCallQueue::Run()
{
    // Entered many times a frame: an empty queue must cost nothing.
    if (m_calls.empty())
        return;
    // Move the calls out first, so that calls pushed (or runs nested) while
    // they execute never touch the list being walked.
    std::vector<Callable> calls;
    calls.swap(m_calls);
    for (Callable& call : calls)
        call();
}

bool RegisterScriptBinding(DeferredCallQueue::Callable callable)
{
    DeferredCallQueue::Instance().Push(std::move(callable));
    return true;
}

}  // namespace Norvane
