/*
 * Checks the scheduling policy each thread ends up with: raising the calling thread's priority
 * must leave it on the default time-sharing policy, and setting another thread to background
 * priority must put it on SCHED_IDLE.
 */
#include "host/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Run as root as well as not: whatever the privileges, neither call may
// give a thread real-time scheduling.
TEST(ThreadPriorityTest, RaisedAndBackgroundThreadsNeverGetRealTimeScheduling)
{
    int raisedPolicy = -1;
    std::thread raised([&] {
        host::RaiseCurrentThreadPriority();
        raisedPolicy = sched_getscheduler(0);
    });
    raised.join();
    EXPECT_EQ(raisedPolicy, SCHED_OTHER);

    std::mutex lock;
    std::condition_variable changed;
    bool priorityChanged = false;
    int backgroundPolicy = -1;
    // The background thread waits for the flag before reading its own policy, so it reads after
    // SetBackgroundPriority has returned; the predicate also covers a notify sent before the wait
    // starts.
    std::thread background([&] {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return priorityChanged; });
        backgroundPolicy = sched_getscheduler(0);
    });
    host::SetBackgroundPriority(background);
    {
        std::lock_guard<std::mutex> guard(lock);
        priorityChanged = true;
    }
    changed.notify_one();
    background.join();
    EXPECT_EQ(backgroundPolicy, SCHED_IDLE);
}

}  // namespace
