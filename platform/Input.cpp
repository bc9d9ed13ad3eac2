// Keyboard, mouse-button, mouse-move and wheel messages become queued input
// events and the state of the current frame; both are cleared after every
// frame.
#include <algorithm>

#include "host/KeyCharacters.h"
#include "host/VirtualKeys.h"
#include "host/WholeNumber.h"
#include "host/Window.h"
#include "platform/PAL_Impl.h"

namespace {

enum : uint8_t { WentDown = 1, WentUp = 2 };

// The modifier keys held and the locks toggled on now.
int ModifierFlags()
{
    int flags = 0;
    if (host::Window::KeyHeld(host::VkShift))
        flags |= PALINP_SHIFT;
    if (host::Window::KeyHeld(host::VkControl))
        flags |= PALINP_CTRL;
    if (host::Window::KeyHeld(host::VkMenu))
        flags |= PALINP_ALT;
    if (host::Window::KeyToggled(host::VkCapital))
        flags |= PALINP_CAPSLOCK;
    if (host::Window::KeyToggled(host::VkScroll))
        flags |= PALINP_SCROLLLOCK;
    if (host::Window::KeyToggled(host::VkNumLock))
        flags |= PALINP_NUMLOCK;
    return flags;
}

}  // namespace

void PAL_Impl::InitInput()
{
    int x = 0, y = 0;
    if (window_->MousePosition(x, y)) {
        mouseX_ = static_cast<float>(x);
        mouseY_ = static_cast<float>(y);
    }
    std::fill(std::begin(keyTable_), std::end(keyTable_), 0);
    ForgetHeldKeys();
}

void PAL_Impl::UpdateMouseOver()
{
    mouseOver_ = mouseCaptured_ || window_->MouseInside();
}

void PAL_Impl::ClearInput()
{
    std::fill(std::begin(keyTable_), std::end(keyTable_), 0);
    inputQueue_.clear();
    frameEvents_.clear();
    lastKey_ = 0;
    lastChar_ = 0;
    wheelSum_ = 0;
}

void PAL_Impl::BuildEvent(int type, int key, int scan, int flags, int x, int y)
{
    palInputEvent event = {};
    event.type = type;
    uint8_t& entry = keyTable_[key & 0xFF];

    bool& held = heldKeys_[key & 0xFF];
    if (type == INPUT_KEYDOWN) {
        if (!(flags & PALINP_REPEAT))
            entry |= WentDown;
        held = true;
        event.chr = host::KeyCharacter(key);
    } else if (type == INPUT_KEYUP) {
        entry |= WentUp;
        held = false;
        event.chr = host::KeyCharacter(key);
    }

    if (type == INPUT_MOUSEWHEEL) {
        event.key = 0;
        event.wheel = key;
        window_->ScreenToClient(x, y);
    } else {
        event.key = key;
        event.wheel = 0;
    }

    if (type == INPUT_MBUTTONDOWN) {
        entry |= WentDown;
        held = true;
        window_->CaptureMouse(true);
        mouseCaptured_ = true;
    } else if (type == INPUT_MBUTTONUP) {
        entry |= WentUp;
        held = false;
        window_->CaptureMouse(false);
        Input_SetMousePos(mouseX_, mouseY_);
        x = host::WholeNumber(mouseX_);
        y = host::WholeNumber(mouseY_);
        mouseCaptured_ = false;
    }

    event.flags = flags | ModifierFlags();

    if (x == -1) {
        event.x = mouseX_;
        event.y = mouseY_;
    } else {
        event.x = static_cast<float>(std::clamp(x, 0, std::max(screenWidth_ - 1, 0)));
        event.y = static_cast<float>(std::clamp(y, 0, std::max(screenHeight_ - 1, 0)));
    }

    inputQueue_.push_back(event);
    frameEvents_.push_back(event);

    if (type == INPUT_KEYDOWN || type == INPUT_MBUTTONDOWN) {
        lastKey_ = event.key;
        lastChar_ = event.chr;
    } else if (type == INPUT_MOUSEMOVE) {
        mouseX_ = event.x;
        mouseY_ = event.y;
    } else if (type == INPUT_MOUSEWHEEL) {
        wheelSum_ += event.wheel;
    }
}

// A character without a key of its own: a key-down event with key 0 that
// touches no key state, so that readers of characters take it like any other
// while readers of keys pass it by.
void PAL_Impl::BuildCharacterEvent(int codePoint)
{
    palInputEvent event = {};
    event.type = INPUT_KEYDOWN;
    event.chr = codePoint;
    event.flags = ModifierFlags();
    event.x = mouseX_;
    event.y = mouseY_;
    inputQueue_.push_back(event);
    frameEvents_.push_back(event);
    lastChar_ = codePoint;
}

void PAL_Impl::Input_GetMousePos(float* x, float* y)
{
    if (x)
        *x = mouseX_;
    if (y)
        *y = mouseY_;
}

void PAL_Impl::Input_SetMousePos(float x, float y)
{
    // Far beyond any screen, yet small enough for the window's scaling to
    // client and screen positions to stay within int.
    const int far = 1 << 20;
    window_->WarpMouse(host::WholeNumber(x, -far, far), host::WholeNumber(y, -far, far));
}

int PAL_Impl::Input_GetMouseWheel()
{
    return wheelSum_;
}

bool PAL_Impl::Input_IsMouseOver()
{
    return mouseOver_;
}

bool PAL_Impl::Input_KeyDown(int key)
{
    return key >= 0 && key < 256 && (keyTable_[key] & WentDown);
}

bool PAL_Impl::Input_KeyUp(int key)
{
    return key >= 0 && key < 256 && (keyTable_[key] & WentUp);
}

bool PAL_Impl::Input_GetKeyState(int key)
{
    if (key < 0 || key >= 256)
        return false;
    // Keys and buttons follow the events taken, so that a press fed to the
    // event queue stays held until its release arrives, as a real one does.
    // The modifier state may also be set without events.
    if (heldKeys_[key])
        return true;
    return (key == host::VkShift || key == host::VkControl || key == host::VkMenu) && host::Window::KeyHeld(key);
}

void PAL_Impl::ForgetHeldKeys()
{
    std::fill(std::begin(heldKeys_), std::end(heldKeys_), false);
}

int PAL_Impl::Input_GetKey()
{
    return lastKey_;
}

int PAL_Impl::Input_GetChar()
{
    return lastChar_;
}

bool PAL_Impl::Input_GetFrameEvent(int index, palInputEvent* event)
{
    if (index < 0 || static_cast<size_t>(index) >= frameEvents_.size())
        return false;
    if (event)
        *event = frameEvents_[static_cast<size_t>(index)];
    return true;
}

bool PAL_Impl::Input_GetEvent(palInputEvent* event)
{
    if (inputQueue_.empty())
        return false;
    if (event)
        *event = inputQueue_.front();
    inputQueue_.pop_front();
    return true;
}
