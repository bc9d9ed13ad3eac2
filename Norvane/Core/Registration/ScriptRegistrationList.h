#pragma once
// The ordered list of script registration functions and its bookkeeping.

#include "Norvane/Core/Script/DeferredCallQueue.h"

#include <string>
#include <vector>

namespace Norvane {

struct ScriptRegistrationSlot {
    const char* name;     // the registration function's name
    void (*function)();   // nullptr while the class it binds is not built
};

// All slots, in registration order, filled or not.
const ScriptRegistrationSlot* ScriptRegistrationSlotsBegin();
const ScriptRegistrationSlot* ScriptRegistrationSlotsEnd();

// Pushes every filled slot onto the queue, in list order. The queue does this
// once, when it is made.
void QueueScriptRegistrations(DeferredCallQueue& queue);

// The names of the registrations that have run, in the order they ran.
const std::vector<std::string>& CompletedScriptRegistrations();

}  // namespace Norvane
