#pragma once
// The millisecond clock and the 1 ms sleep the frame loop runs on. The loop
// holds a Clock by reference so that tests can drive it with a clock of
// their own.

#include <cstdint>

namespace host {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; 32 bits that wrap, so callers
    // take differences as unsigned values.
    virtual uint32_t Milliseconds() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// The machine's monotonic clock.
Clock& SystemClock();

}  // namespace host
