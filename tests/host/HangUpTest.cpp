// A hang-up becomes a request the game takes, once; one the process was
// started to ignore (nohup) stays ignored.

#include "host/HangUp.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Puts the hang-up's disposition back as it was when the test ends.
class HangUpDisposition : public ::testing::Test {
protected:
    HangUpDisposition() { ::sigaction(SIGHUP, nullptr, &saved_); }
    ~HangUpDisposition() override { ::sigaction(SIGHUP, &saved_, nullptr); }

    static void Set(void (*handler)(int))
    {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGHUP, &action, nullptr);
    }
    static void (*Current())(int)
    {
        struct sigaction current {};
        ::sigaction(SIGHUP, nullptr, &current);
        return current.sa_handler;
    }

private:
    struct sigaction saved_ {};
};

TEST_F(HangUpDisposition, AHangUpIsTakenOnce)
{
    Set(SIG_DFL);
    host::CatchHangUp();
    // Raised only once caught: the default would end the test program.
    ASSERT_NE(SIG_DFL, Current());
    host::TakeHangUp();
    ::raise(SIGHUP);
    EXPECT_TRUE(host::TakeHangUp());
    EXPECT_FALSE(host::TakeHangUp());
}

TEST_F(HangUpDisposition, AnIgnoredHangUpStaysIgnored)
{
    Set(SIG_IGN);
    host::CatchHangUp();
    EXPECT_EQ(SIG_IGN, Current());
}

}  // namespace
