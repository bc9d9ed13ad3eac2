#include "host/ThreadStack.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

namespace {

// Bytes of the calling thread's stack below this frame, or 0 when unknown.
std::size_t StackBelowHere()
{
    // The frame itself: a local could live on a sanitizer's stack of its own.
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const char* bottom = host::ThreadStackBottom();
    return bottom && here > bottom ? static_cast<std::size_t>(here - bottom) : 0;
}

// A thread-local block larger than the frames that lead to the work: the
// system carves every thread's copy out of the top of its stack.
thread_local char threadStackTestBlock[64 << 10];

TEST(ThreadStack, TheBottomLiesBelowTheCallersFrame)
{
    EXPECT_GT(StackBelowHere(), 0u);
}

// The new thread's stack is the size asked for (the system may round it up
// to whole pages), whatever the thread-local block takes of it, and what
// the work throws reaches the caller.
TEST(ThreadStack, WorkRunsOnAStackOfTheSizeAskedAndPassesOnWhatItThrows)
{
    const std::size_t bytes = 1 << 20;
    std::size_t below = 0;
    ASSERT_TRUE(host::RunOnNewStack(bytes, [&below] {
        threadStackTestBlock[0] = 1;  // the block is in use on this thread
        below = StackBelowHere();
    }));
    // Only the frames that lead to the work lie above it.
    EXPECT_GT(below, bytes - 16384);
    EXPECT_LE(below, bytes + 65536);

    EXPECT_THROW(host::RunOnNewStack(bytes, [] { throw std::runtime_error("from the work"); }), std::runtime_error);
}

TEST(ThreadStack, AStackTooSmallForAnyThreadIsRefusedAndTheWorkNotRun)
{
    bool ran = false;
    EXPECT_FALSE(host::RunOnNewStack(1, [&ran] { ran = true; }));
    EXPECT_FALSE(ran);
}

}  // namespace
