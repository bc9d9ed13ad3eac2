#pragma once
// Sets the process's file mode creation mask for one scope and puts back
// the one before, however the scope ends.

#include <sys/stat.h>

namespace testsupport {

class ScopedMask {
public:
    explicit ScopedMask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedMask() { ::umask(previous_); }
    ScopedMask(const ScopedMask&) = delete;
    ScopedMask& operator=(const ScopedMask&) = delete;

private:
    mode_t previous_;
};

}  // namespace testsupport
