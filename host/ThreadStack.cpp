#include "host/ThreadStack.h"

#include <dlfcn.h>
#include <limits.h>  // PTHREAD_STACK_MIN
#include <pthread.h>

#include <exception>
#include <limits>

namespace host {

namespace {

struct StackJob {
    const std::function<void()>& work;
    std::exception_ptr thrown;
};

void* RunStackJob(void* context)
{
    StackJob& job = *static_cast<StackJob*>(context);
    try {
        job.work();
    } catch (...) {
        job.thrown = std::current_exception();
    }
    return nullptr;
}

// The C library takes a new thread's thread-local block (and, under a
// sanitizer, the sanitizer's own per-thread state) out of the top of its
// stack. The library's private query of the least stack a thread needs is
// that block plus PTHREAD_STACK_MIN; looked up by name so the program
// carries no dependency on the library's private symbols. 0 when unknown.
std::size_t ThreadLocalBlockOnStack(const pthread_attr_t& attr)
{
    using MinStackQuery = std::size_t (*)(const pthread_attr_t*);
    static const MinStackQuery query =
        reinterpret_cast<MinStackQuery>(::dlsym(RTLD_DEFAULT, "__pthread_get_minstack"));
    if (!query)
        return 0;
    const std::size_t least = query(&attr);
    const std::size_t threadMinimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    return least > threadMinimum ? least - threadMinimum : 0;
}

// Sets the stack of threads made with attr so that `bytes` of it are left
// for the thread's own frames; false when the system refuses that size.
bool SetUsableStackSize(pthread_attr_t& attr, std::size_t bytes)
{
    // The size asked is checked as it is, so that a size too small for any
    // thread is refused however large the thread-local block.
    if (pthread_attr_setstacksize(&attr, bytes) != 0)
        return false;
    const std::size_t block = ThreadLocalBlockOnStack(attr);
    if (block > std::numeric_limits<std::size_t>::max() - bytes)
        return false;
    return pthread_attr_setstacksize(&attr, bytes + block) == 0;
}

}  // namespace

char* ThreadStackBottom()
{
    char* bottom = nullptr;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return nullptr;
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0)
        bottom = static_cast<char*>(address);
    pthread_attr_destroy(&attr);
    return bottom;
}

bool RunOnNewStack(std::size_t bytes, const std::function<void()>& work)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    StackJob job{work, nullptr};
    pthread_t thread;
    const bool made = SetUsableStackSize(attr, bytes) && pthread_create(&thread, &attr, RunStackJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!made)
        return false;
    pthread_join(thread, nullptr);
    if (job.thrown)
        std::rethrow_exception(job.thrown);
    return true;
}

}  // namespace host
