#include "host/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

namespace {

// High enough to be ahead of the desktop's ordinary work, short of the
// extreme that would starve it.
const int kRaisedNiceValue = -10;

}  // namespace

void RaiseCurrentThreadPriority()
{
    // On Linux a nice value belongs to a thread when given the thread's id.
    const id_t thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, kRaisedNiceValue);
}

void SetBackgroundPriority(std::thread& thread)
{
    if (!thread.joinable())
        return;
    sched_param parameters{};
    parameters.sched_priority = 0;
    ::pthread_setschedparam(thread.native_handle(), SCHED_IDLE, &parameters);
}

}  // namespace host
