#pragma once
// Scripts nested deeply need more stack than their thread may have left:
// the interpreter goes on on a stack of its own (host::RunOnNewStack)
// before this one runs out.

#include <cstddef>

namespace swf {

// Bytes of the calling thread's stack left below the caller's frame; the
// most a size_t holds when the thread's stack is not known.
size_t StackLeft();

} // namespace swf
