#pragma once
// Waiting on work another thread does (an audio callback, a worker), in
// real time but with a deadline, so a fault fails the test instead of
// hanging it.

#include <chrono>
#include <functional>
#include <thread>

// Calls step every few milliseconds until done() holds; false when seconds
// ran out first.
inline bool RunUntil(const std::function<bool()>& done, const std::function<void()>& step, double seconds = 10.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
