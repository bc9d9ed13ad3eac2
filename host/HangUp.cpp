#include "host/HangUp.h"

#include <signal.h>

#include <csignal>

namespace host {

namespace {

volatile std::sig_atomic_t hangUpCaught = 0;

// Only notes it: nothing else may be done safely inside a signal handler.
void NoteHangUp(int)
{
    hangUpCaught = 1;
}

}  // namespace

void CatchHangUp()
{
    struct sigaction current {};
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
        current.sa_handler != SIG_DFL)
        return;
    struct sigaction action {};
    action.sa_handler = &NoteHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &action, nullptr);
}

bool TakeHangUp()
{
    if (!hangUpCaught)
        return false;
    hangUpCaught = 0;
    return true;
}

}  // namespace host
