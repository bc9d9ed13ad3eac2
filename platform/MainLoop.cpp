// The main loop: one window message per pass, then a frame as soon as at
// least 1 ms (or the fixed frame delta) has passed since the last one.
#include "host/Clock.h"
#include "host/Window.h"
#include "host/WindowMessages.h"
#include "platform/PAL_Impl.h"

bool PAL_Impl::System_Start() {
    if (!window_->IsOpen()) {
        PostError("System_Start: System_Initiate wasn't called");
        return false;
    }
    if (!frameFunc_) {
        PostError("System_Start: No frame function defined");
        return false;
    }

    ++startDepth_;
    active_ = true;

    for (;;) {
        if (!parentWindow_) {
            host::WindowMessage message;
            if (messages_->TakeMessage(message)) {
                if (message.message == host::MsgQuit)
                    break;
                WindowProc(message);
                continue;
            }
        }

        UpdateMouseOver();

        if (!active_ && !dontSuspend_) {
            clock_->Sleep(1);
            continue;
        }

        uint32_t dt;
        do {
            dt = clock_->Milliseconds() - frameStart_;
        } while (dt < 1);

        if (dt >= static_cast<uint32_t>(fixedDelta_ + pacerExtraWait_)) {
            frameInterval_ = dt;
            deltaTime_ = dt / 1000.0f;
            if (deltaTime_ > 0.2f)
                deltaTime_ = fixedDelta_ ? fixedDelta_ / 1000.0f : 0.01f;
            time_ += deltaTime_;

            frameStart_ = clock_->Milliseconds();
            if (frameStart_ - secondStart_ <= 1000) {
                ++framesThisSecond_;
            } else {
                fps_ = framesThisSecond_;
                framesThisSecond_ = 0;
                secondStart_ = frameStart_;
                ReadPowerStatus();
            }

            // A callback may replace the frame callback; one that removed
            // it ends the loop as a start without one would.
            if (!frameFunc_) {
                PostError("System_Start: No frame function defined");
                break;
            }
            if (frameFunc_())
                break;
            if (renderFunc_)
                renderFunc_();

            if (framePacing_)
                pacerExtraWait_ = UpdateFramePacer(static_cast<int>(clock_->Milliseconds() - frameStart_), fixedDelta_);

            if (parentWindow_)
                break;
            ClearInput();
        } else if (fixedDelta_ && static_cast<int>(dt) + 3 < fixedDelta_) {
            clock_->Sleep(1);
        }

        if (returnTime_ > 0.0f && Timer_GetTime() >= returnTime_) {
            System_ToggleFullscreen();
            returnTime_ = -1.0f;
        }
    }

    ClearInput();
    if (--startDepth_ == 0)
        active_ = false;
    return true;
}

float PAL_Impl::Timer_GetTime() {
    return time_;
}

float PAL_Impl::Timer_GetDelta() {
    return deltaTime_;
}

int PAL_Impl::Timer_GetFPS() {
    return fps_;
}
