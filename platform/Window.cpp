// The window procedure, focus changes and the switch between windowed and
// full-screen mode.
#include "host/GfxDevice.h"
#include "host/VirtualKeys.h"
#include "host/Window.h"
#include "platform/PAL_Impl.h"

using namespace host;

// Returns false after posting an error when either the video start or the window creation fails; a
// child window is forced windowed before creation, and the icon is optional.
bool PAL_Impl::CreateMainWindow() {
    if (parentWindow_)
        windowed_ = true;  // child-window mode always runs windowed
    if (!Window::InitVideo()) {
        PostError("Can't register window class", "SDL: " + Window::VideoStartError());
        return false;
    }
    if (!window_->Create(title_, screenWidth_, screenHeight_, !windowed_)) {
        PostError("Can't create window", "SDL: " + window_->LastError());
        return false;
    }
    if (!iconName_.empty())
        window_->SetIcon(iconName_);
    return true;
}

void PAL_Impl::DestroyMainWindow() {
    window_->Destroy();
}

void PAL_Impl::PaintBlack() {
    if (!device_->IsCreated())
        return;
    device_->SetRenderTarget(0);
    device_->SetViewport(0, 0, screenWidth_, screenHeight_);
    device_->Clear(0xFF000000, false);
    device_->Present();
    // Kept in step with SetRenderTarget(0) above, so the next target change is not skipped as
    // already set.
    currentTarget_ = 0;
}

void PAL_Impl::System_SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
}

void PAL_Impl::WindowProc(const WindowMessage& message) {
    // The scan code sits in bits 16 to 23 of lParam: an lParam of 0x001E0001 gives 0x1E.
    const int scan = (message.lParam >> 16) & 0xFF;
    switch (message.message) {
    case MsgCreate:
        return;
    case MsgDestroy:
        // Posting quit is what ends the message loop once the window is gone.
        messages_->PostMessage({MsgQuit, 0, 0});
        return;
    case MsgPaint:
        if (device_->IsCreated()) {
            // With a device, a paint redraws through the render callback only in windowed mode.
            if (renderFunc_ && windowed_)
                renderFunc_();
        } else {
            PaintBlack();
        }
        return;
    case MsgSize:
        // Only wParam 0 resizes, and ResizeChild acts only for a child window.
        if (device_->IsCreated() && message.wParam == 0)
            ResizeChild(LowWord(message.lParam), HighWord(message.lParam));
        return;
    case MsgActivate:
        OnActivate(message);
        return;
    case MsgSetCursor:
        // The cursor is hidden only while active, over the client area, with hideMouse_ set.
        if (active_ && LowWord(message.lParam) == HitClient && hideMouse_)
            window_->SetCursor(PAL_CURSOR_NONE);
        else
            window_->SetCursor(cursor_);
        return;
    case MsgKeyDown:
        // The Windows keys produce no key event.
        if (message.wParam == VkLWin || message.wParam == VkRWin)
            return;
        // Bit 30 of lParam is set when the key was already down, which is reported as
        // PALINP_REPEAT.
        BuildEvent(INPUT_KEYDOWN, message.wParam, scan, (message.lParam & (1 << 30)) ? PALINP_REPEAT : 0, -1, -1);
        return;
    case MsgSysKeyDown:
        // Alt+F4 asks exitFunc_ first; a false answer cancels the close entirely.
        if (message.wParam == VkF4) {
            if (exitFunc_ && !exitFunc_())
                return;
            // The close is agreed: go straight to closing, so that the exit
            // callback is not asked a second time for the close command.
            active_ = false;
            DefaultWindowProc({MsgSysCommand, SysCommandClose, 0});
            return;
        }
        BuildEvent(INPUT_KEYDOWN, message.wParam, scan, (message.lParam & (1 << 30)) ? PALINP_REPEAT : 0, -1, -1);
        return;
    case MsgChar:
        BuildCharacterEvent(static_cast<int>(message.wParam));
        return;
    case MsgKeyUp:
    case MsgSysKeyUp:
        BuildEvent(INPUT_KEYUP, message.wParam, scan, 0, -1, -1);
        return;
    case MsgLButtonDown:
    case MsgRButtonDown:
    case MsgMButtonDown:
    case MsgLButtonDblClk:
    case MsgRButtonDblClk:
    case MsgMButtonDblClk: {
        // Relies on each button's down, up and double-click codes lying three apart in that order
        // from MsgLButtonDown: MsgLButtonDown+5 gives 5%3 = 2, so first is MsgLButtonDown+3, the
        // right button, and a double click.
        const uint32_t first = message.message - (message.message - MsgLButtonDown) % 3;
        const int button = first == MsgLButtonDown ? VkLButton : first == MsgRButtonDown ? VkRButton : VkMButton;
        const bool doubleClick = message.message == first + 2;
        // A double click is reported as a button down flagged PALINP_REPEAT.
        BuildEvent(INPUT_MBUTTONDOWN, button, 0, doubleClick ? PALINP_REPEAT : 0, LowWord(message.lParam),
                   HighWord(message.lParam));
        return;
    }
    case MsgLButtonUp:
    case MsgRButtonUp:
    case MsgMButtonUp: {
        const int button = message.message == MsgLButtonUp ? VkLButton
                           : message.message == MsgRButtonUp ? VkRButton
                                                             : VkMButton;
        BuildEvent(INPUT_MBUTTONUP, button, 0, 0, LowWord(message.lParam), HighWord(message.lParam));
        return;
    }
    case MsgMouseMove:
        BuildEvent(INPUT_MOUSEMOVE, 0, 0, 0, LowWord(message.lParam), HighWord(message.lParam));
        return;
    case MsgMouseWheel:
        // The wheel amount in whole notches: a high word of twice WheelDelta gives 2, and partial
        // steps truncate toward zero.
        BuildEvent(INPUT_MOUSEWHEEL, HighWord(static_cast<int32_t>(message.wParam)) / static_cast<int>(WheelDelta), 0,
                   0, LowWord(message.lParam), HighWord(message.lParam));
        return;
    case MsgSysCommand:
        // The low four bits of a system command are masked off before comparing with the close
        // command.
        if ((message.wParam & 0xFFF0) == SysCommandClose) {
            if (exitFunc_ && !exitFunc_())
                return;
            // Marked inactive before the default close runs, as for Alt+F4 above.
            active_ = false;
        }
        DefaultWindowProc(message);
        return;
    case MsgSessionChange:
        if (message.wParam == SessionLock && sessionLockFunc_)
            sessionLockFunc_();
        else if (message.wParam == SessionUnlock && sessionUnlockFunc_)
            sessionUnlockFunc_();
        return;
    default:
        DefaultWindowProc(message);
        return;
    }
}

// What the system does with a message the procedure leaves to it: a close
// command closes the window, and closing destroys it, which ends the loop.
void PAL_Impl::DefaultWindowProc(const WindowMessage& message) {
    switch (message.message) {
    case MsgSysCommand:
        if ((message.wParam & 0xFFF0) == SysCommandClose)
            messages_->PostMessage({MsgClose, 0, 0});
        break;
    // WindowProc has no case for MsgClose, so it reaches here through its default branch.
    case MsgClose:
        window_->Hide();
        // Called directly rather than posted, so the quit is queued as soon as the window is
        // hidden.
        WindowProc({MsgDestroy, 0, 0});
        break;
    default:
        break;
    }
}

// active_ is set before the callback runs, so the callback sees the new state.
void PAL_Impl::ChangeFocus(bool active) {
    active_ = active;
    if (active && focusGainFunc_)
        focusGainFunc_();
    else if (!active && focusLostFunc_)
        focusLostFunc_();
}

// The low word of wParam is the activation kind and the high word flags minimizing; a minimized
// window never counts as activated.
void PAL_Impl::OnActivate(const WindowMessage& message) {
    const uint32_t kind = message.wParam & 0xFFFF;
    const bool minimized = (message.wParam >> 16) != 0;
    const bool activating = (kind == ActivateActive || kind == ActivateClick) && !minimized;
    if (!activating)
        ForgetHeldKeys();

    // The focus callbacks fire only once the device exists and only when the state actually
    // changes.
    if (device_->IsCreated() && active_ != activating)
        ChangeFocus(activating);

    if (activating) {
        // A pending return in windowed mode is timed one second from now; otherwise -1 marks no
        // timer.
        returnTime_ = returnPending_ && windowed_ ? Timer_GetTime() + 1.0f : -1.0f;
        return;
    }
    // Losing the focus only deactivates: a full-screen game stays full
    // screen, and no switch (with its callbacks and their warnings) is
    // asked for. The pending return to full screen belongs to a keyboard
    // hook this system does not have.
    if (returnPending_ && windowed_ && returnTime_ > 0.0f)
        window_->Minimize();
    // Every deactivation drops the timer, whether or not it minimized.
    returnTime_ = -1.0f;
}

// Clears any pending return first; a false from modeChangingFunc_ returns false without switching,
// otherwise PAL_WINDOWED is flipped and modeChangedFunc_ is told afterwards.
bool PAL_Impl::System_ToggleFullscreen() {
    returnTime_ = -1.0f;
    returnPending_ = false;
    if (modeChangingFunc_ && !modeChangingFunc_())
        return false;
    System_SetStateBool(PAL_WINDOWED, !System_GetStateBool(PAL_WINDOWED));
    if (modeChangedFunc_)
        modeChangedFunc_();
    return true;
}

// The device is rebuilt at 32 bits before the window changes mode.
void PAL_Impl::SwitchWindowMode(bool windowed) {
    windowed_ = windowed;
    screenBpp_ = 32;
    RebuildDevice();
    ApplyWindowMode();
}

void PAL_Impl::ApplyWindowMode() {
    window_->SetFullScreen(!windowed_);
}

// Only a child window follows its size; the projection is rebuilt for the new size before the
// device.
void PAL_Impl::ResizeChild(int width, int height) {
    if (!parentWindow_)
        return;
    screenWidth_ = width;
    screenHeight_ = height;
    BuildProjection(width, height);
    RebuildDevice();
}
