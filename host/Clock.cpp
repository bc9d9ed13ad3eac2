/*
 * Provides the process-wide clock on CLOCK_MONOTONIC, which changes to the wall clock do not move.
 */
#include "host/Clock.h"

#include <time.h>

namespace host {

namespace {

class MonotonicClock : public Clock {
public:
    uint32_t Milliseconds() override {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The cast to 32 bits wraps about every 49.7 days, as Clock.h allows.
        return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
    }

    void Sleep(uint32_t milliseconds) override {
        timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
        // When a signal cuts the sleep short, nanosleep writes the time left into wait, so the
        // loop sleeps the remainder.
        while (nanosleep(&wait, &wait) != 0) {
        }
    }
};

}  // namespace

Clock& SystemClock() {
    static MonotonicClock clock;
    return clock;
}

}  // namespace host
