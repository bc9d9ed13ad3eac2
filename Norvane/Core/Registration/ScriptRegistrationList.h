#pragma once
// The ordered list of script registration functions and its bookkeeping.

#include "Norvane/Core/Script/DeferredCallQueue.h"

#include <string>
#include <vector>

namespace Norvane {

using ScriptRegistrationFunction = void (*)();

struct ScriptRegistrationSlot {
    const char* name;                      // the registration function's name
    ScriptRegistrationFunction function;   // nullptr: defined above the engine
};

// Gives the registration function of a slot the engine leaves empty, by the
// slot's name; nullptr when it has none. The game's library installs one at
// start, before the first script entry.
using ScriptRegistrationHook = ScriptRegistrationFunction (*)(const char* name);
void SetScriptRegistrationHook(ScriptRegistrationHook hook);

// The function that runs for a slot: its own, else the hook's, else nullptr.
ScriptRegistrationFunction ScriptRegistrationFor(const ScriptRegistrationSlot& slot);

// All slots, in registration order, filled or not.
const ScriptRegistrationSlot* ScriptRegistrationSlotsBegin();
const ScriptRegistrationSlot* ScriptRegistrationSlotsEnd();

// Pushes every slot onto the queue, in list order; when run, a slot without a
// function (ScriptRegistrationFor) is passed over. The queue does this once,
// when it is made.
void QueueScriptRegistrations(DeferredCallQueue& queue);

// The names of the registrations that have run, in the order they ran.
const std::vector<std::string>& CompletedScriptRegistrations();

}  // namespace Norvane
