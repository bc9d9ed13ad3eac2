#include "swf/script/ScriptStack.h"

#include <pthread.h>

#include <cstdint>
#include <exception>

namespace swf {

namespace {
// The lowest address of the calling thread's stack; null when not known.
char* StackBottom()
{
    thread_local char* bottom = nullptr;
    thread_local bool asked = false;
    if (!asked) {
        asked = true;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* address = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &address, &size) == 0)
                bottom = static_cast<char*>(address);
            pthread_attr_destroy(&attr);
        }
    }
    return bottom;
}

struct Job {
    const std::function<void()>& f;
    std::exception_ptr thrown;
};

void* RunJob(void* p)
{
    Job& job = *static_cast<Job*>(p);
    try {
        job.f();
    } catch (...) {
        job.thrown = std::current_exception();
    }
    return nullptr;
}
} // namespace

size_t StackLeft()
{
    const char* bottom = StackBottom();
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (!bottom)
        return SIZE_MAX;
    return here > bottom ? static_cast<size_t>(here - bottom) : 0;
}

bool RunOnOwnStack(size_t bytes, const std::function<void()>& f)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    Job job{f, nullptr};
    pthread_t thread;
    const bool made =
        pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(&thread, &attr, RunJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!made)
        return false;
    pthread_join(thread, nullptr);
    if (job.thrown)
        std::rethrow_exception(job.thrown);
    return true;
}

} // namespace swf
