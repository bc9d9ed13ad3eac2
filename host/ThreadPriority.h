#pragma once
// Thread priorities, best effort: a change the system refuses (an ordinary
// user may not raise a priority) is silently skipped. Real-time scheduling
// is never used, whatever the privileges.

#include <thread>

namespace host {

// The calling thread runs ahead of ordinary threads (a negative nice value).
void RaiseCurrentThreadPriority();

// The thread runs only when the processor has nothing else to do.
void SetBackgroundPriority(std::thread& thread);

}  // namespace host
