#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A death test's statement runs in a process that has the threads its test
// started: a fork of the running program would have copies of their locks
// and waits but not the threads.
TEST(DeathTestStyle, TheStatementRunsAlongsideTheThreadsItsTestStarted)
{
    std::promise<pid_t> started;
    std::promise<void> release;
    std::thread helper([&started, released = release.get_future()] {
        started.set_value(::gettid());
        released.wait();
    });
    const std::string task = "/proc/self/task/" + std::to_string(started.get_future().get());
    EXPECT_EXIT(std::exit(std::filesystem::exists(task) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    release.set_value();
    helper.join();
}

}  // namespace
