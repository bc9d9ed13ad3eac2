#include "swf/script/ScriptStack.h"

#include "host/ThreadStack.h"

#include <cstdint>

namespace swf {

size_t StackLeft()
{
    // Asked once per thread: finding the main thread's stack reads files.
    thread_local const char* const bottom = host::ThreadStackBottom();
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (!bottom)
        return SIZE_MAX;
    return here > bottom ? static_cast<size_t>(here - bottom) : 0;
}

} // namespace swf
