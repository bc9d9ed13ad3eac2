#pragma once
// A clock and a message queue the main loop can be driven by in tests.

#include <cstdint>
#include <deque>
#include <functional>

#include "host/Clock.h"
#include "host/WindowMessages.h"

// Time moves 1 ms every readsPerTick readings (a loop spinning on the clock
// sees it tick), by every Sleep, and by Advance.
class SteppedClock : public host::Clock {
public:
    explicit SteppedClock(int readsPerTick = 1) : readsPerTick_(readsPerTick) {}

    uint32_t Milliseconds() override {
        const uint32_t value = now_;
        if (++reads_ % readsPerTick_ == 0)
            ++now_;
        return value;
    }
    void Sleep(uint32_t milliseconds) override {
        now_ += milliseconds;
        ++sleeps_;
    }

    void Advance(uint32_t milliseconds) { now_ += milliseconds; }
    uint32_t Peek() const { return now_; }
    int Sleeps() const { return sleeps_; }

private:
    int readsPerTick_;
    uint32_t now_ = 0xFFFFF000u;  // close to wrapping, which must do no harm
    uint64_t reads_ = 0;
    int sleeps_ = 0;
};

// Messages the test queues; when the queue is empty, whenIdle may supply one
// (it is asked with the number of empty polls so far).
class ScriptedMessages : public host::MessageSource {
public:
    bool TakeMessage(host::WindowMessage& message) override {
        if (queue_.empty() && whenIdle) {
            host::WindowMessage next;
            if (whenIdle(++idlePolls, next))
                queue_.push_back(next);
        }
        if (queue_.empty())
            return false;
        message = queue_.front();
        queue_.pop_front();
        return true;
    }
    void PostMessage(const host::WindowMessage& message) override { queue_.push_back(message); }

    std::function<bool(int, host::WindowMessage&)> whenIdle;
    int idlePolls = 0;

private:
    std::deque<host::WindowMessage> queue_;
};
