#pragma once
// Scripts nested deeply need more stack than their thread may have left:
// the interpreter goes on on a stack of its own before this one runs out.

#include <cstddef>
#include <functional>

namespace swf {

// Bytes of the calling thread's stack left below the caller's frame; the
// most a size_t holds when the thread's stack is not known.
size_t StackLeft();

// Runs `f` on a new stack of `bytes` while the calling thread waits, and
// passes on what it throws; false (f not run) when no stack could be made.
bool RunOnOwnStack(size_t bytes, const std::function<void()>& f);

} // namespace swf
