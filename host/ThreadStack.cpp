#include "host/ThreadStack.h"

#include <pthread.h>

#include <exception>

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
    const bool made =
        pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(&thread, &attr, RunStackJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!made)
        return false;
    pthread_join(thread, nullptr);
    if (job.thrown)
        std::rethrow_exception(job.thrown);
    return true;
}

}  // namespace host
