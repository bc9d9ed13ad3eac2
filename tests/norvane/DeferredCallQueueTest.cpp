/*
 * Tests the process-wide deferred call queue. Push appends callables and Run calls them in push
 * order. Anything pushed during a run waits for the next Run, unless a nested Run from inside a
 * running callable takes it first. A callable that throws makes Run rethrow and discards the calls
 * still queued behind it. RegisterScriptBinding puts its callable on this same queue.
 */
#include "Norvane/Core/Script/DeferredCallQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Norvane::DeferredCallQueue;

namespace {

class DeferredCallQueueTest : public ::testing::Test {
protected:
    // Drain whatever earlier code left, registrations included.
    void SetUp() override { queue.Run(); }

    // Every test shares this one instance, so SetUp drains it before each test starts.
    DeferredCallQueue& queue = DeferredCallQueue::Instance();
    std::string calls;
};

TEST_F(DeferredCallQueueTest, RunsInPushOrderAndLeavesLaterPushesForTheNextRun)
{
    queue.Push([&] {
        calls += "a";
        queue.Push([&] { calls += "c"; });
    });
    queue.Push([&] { calls += "b"; });

    queue.Run();
    EXPECT_EQ("ab", calls);
    queue.Run();
    EXPECT_EQ("abc", calls);
    queue.Run();
    EXPECT_EQ("abc", calls);
}

TEST_F(DeferredCallQueueTest, NestedRunCallsWhatTheRunningCallablePushedBeforeTheOuterRunGoesOn)
{
    queue.Push([&] {
        calls += "a(";
        queue.Push([&] { calls += "c"; });
        queue.Run();  // entering the script host from a queued call
        calls += ")";
    });
    queue.Push([&] { calls += "b"; });

    queue.Run();
    EXPECT_EQ("a(c)b", calls);
}

TEST_F(DeferredCallQueueTest, ThrowingCallableDropsTheRestOfItsRun)
{
    queue.Push([&] { calls += "a"; });
    queue.Push([&] { throw std::runtime_error("failed"); });
    queue.Push([&] { calls += "dropped"; });

    EXPECT_THROW(queue.Run(), std::runtime_error);
    queue.Push([&] { calls += "d"; });
    queue.Run();
    EXPECT_EQ("ad", calls);
}

TEST_F(DeferredCallQueueTest, RegisterScriptBindingQueuesOnTheOneQueue)
{
    EXPECT_TRUE(Norvane::RegisterScriptBinding([&] { calls += "x"; }));
    queue.Run();
    EXPECT_EQ("x", calls);
}

}  // namespace
