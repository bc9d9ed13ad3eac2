#pragma once
// Threads' stacks: how far the calling thread's reaches, and work run on a
// stack of a chosen size.

#include <cstddef>
#include <functional>

namespace host {

// The lowest address of the calling thread's stack; null when not known.
char* ThreadStackBottom();

// Runs `work` on a new thread with `bytes` of stack for its frames (the
// thread-local block the system puts on a thread's stack comes on top)
// while the calling thread waits, and passes on what it throws; false (work not run) when no
// such thread could be made.
bool RunOnNewStack(std::size_t bytes, const std::function<void()>& work);

}  // namespace host
