#include "host/Window.h"

#include "host/Cursors.h"

#include <SDL.h>

#include <algorithm>

#include "host/HangUp.h"
#include "host/KeyCharacters.h"
#include "host/KeyMap.h"
#include "host/Process.h"
#include "host/VirtualKeys.h"

namespace host {

namespace {

// Mouse-button flags of mouse messages' wParam.
enum : uint32_t { ButtonLeftFlag = 0x1, ButtonRightFlag = 0x2, ButtonMiddleFlag = 0x10 };

uint32_t ButtonFlags() {
    const uint32_t state = SDL_GetMouseState(nullptr, nullptr);
    uint32_t flags = 0;
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT))
        flags |= ButtonLeftFlag;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT))
        flags |= ButtonRightFlag;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE))
        flags |= ButtonMiddleFlag;
    return flags;
}

// Why SDL's video or its OpenGL library could not be started.
std::string& VideoStartFailure() {
    static std::string reason;
    return reason;
}

}  // namespace

bool Window::InitVideo() {
    // Video and the OpenGL library stay loaded once started: the driver keeps
    // process-wide data that would be lost (and reported as leaked) if the
    // library were unloaded and loaded again between windows.
    static const bool started = [] {
        // The layer above decides what losing the focus does to a full-screen
        // window, and a closed window ends nothing by itself.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // SDL's events turn an interrupt and a termination into a quit
        // request; a hang-up becomes one in TakeMessage.
        CatchHangUp();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0)
            return true;
        VideoStartFailure() = SDL_GetError();
        return false;
    }();
    return started;
}

const std::string& Window::VideoStartError() {
    return VideoStartFailure();
}

Window::~Window() {
    Destroy();
}

bool Window::Create(const std::string& title, int backBufferWidth, int backBufferHeight, bool fullScreen) {
    Destroy();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The back buffer's format, so that frames can be drawn straight into
    // the window: 8-bit channels without alpha (destination alpha reads as 1).
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    backBufferWidth_ = backBufferWidth;
    backBufferHeight_ = backBufferHeight;
    fullScreen_ = fullScreen;
    windowedX_ = windowedY_ = SDL_WINDOWPOS_CENTERED;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, backBufferWidth,
                               backBufferHeight, flags);
    if (!window_) {
        // A display without 8-bit channels still gets a window; frames are
        // then drawn off-screen and copied into it.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 3);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 3);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 2);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, backBufferWidth,
                                   backBufferHeight, flags);
    }
    if (!window_) {
        lastError_ = SDL_GetError();
        return false;
    }
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    queue_.clear();
    queue_.push_back({MsgCreate, 0, 0});
    return true;
}

void Window::Destroy() {
    if (!window_)
        return;
    SDL_CaptureMouse(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
    ReleaseCursors();
    if (arrow_)
        SDL_FreeCursor(arrow_);
    arrow_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    queue_.clear();
}

uint32_t Window::Id() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

void Window::Show() {
    if (window_)
        SDL_ShowWindow(window_);
}

void Window::Hide() {
    if (window_)
        SDL_HideWindow(window_);
}

void Window::Minimize() {
    if (window_)
        SDL_MinimizeWindow(window_);
}

bool Window::IsMinimized() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED);
}

void Window::SetTitle(const std::string& title) {
    if (window_)
        SDL_SetWindowTitle(window_, title.c_str());
}

void Window::SetIcon(const std::string& name) {
    if (!window_ || name.empty())
        return;
    SDL_Surface* icon = SDL_LoadBMP((ExecutableFolder() + name + ".bmp").c_str());
    if (!icon)
        return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Window::SetFullScreen(bool fullScreen) {
    if (!window_ || fullScreen == fullScreen_)
        return;
    // Leaving the window, remember where it was so that it comes back there.
    if (fullScreen)
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    fullScreen_ = fullScreen;
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen)
        PlaceWindowed();
}

void Window::PlaceWindowed() {
    SDL_SetWindowSize(window_, backBufferWidth_, backBufferHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
}

void Window::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, &width, &height);
}

Rect Window::PresentationRect() const {
    int width = 0, height = 0;
    DrawableSize(width, height);
    Rect rect;
    if (width <= 0 || height <= 0 || backBufferWidth_ <= 0 || backBufferHeight_ <= 0)
        return rect;
    if (!fullScreen_ && width == backBufferWidth_ && height == backBufferHeight_) {
        rect.w = width;
        rect.h = height;
        return rect;
    }
    // The largest rectangle of the back buffer's aspect, centred.
    if (static_cast<long long>(width) * backBufferHeight_ <= static_cast<long long>(height) * backBufferWidth_) {
        rect.w = width;
        rect.h = static_cast<int>(static_cast<long long>(width) * backBufferHeight_ / backBufferWidth_);
    } else {
        rect.h = height;
        rect.w = static_cast<int>(static_cast<long long>(height) * backBufferWidth_ / backBufferHeight_);
    }
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

// Window points (SDL's units) to back-buffer pixels.
void Window::ToBackBuffer(int& x, int& y) const {
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    DrawableSize(drawableWidth, drawableHeight);
    if (windowWidth > 0 && windowHeight > 0) {
        x = static_cast<int>(static_cast<long long>(x) * drawableWidth / windowWidth);
        y = static_cast<int>(static_cast<long long>(y) * drawableHeight / windowHeight);
    }
    const Rect rect = PresentationRect();
    if (rect.w > 0 && rect.h > 0) {
        x = static_cast<int>((static_cast<long long>(x) - rect.x) * backBufferWidth_ / rect.w);
        y = static_cast<int>((static_cast<long long>(y) - rect.y) * backBufferHeight_ / rect.h);
    }
}

void Window::ClientToScreen(int& x, int& y) const {
    if (!window_)
        return;
    const Rect rect = PresentationRect();
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0, left = 0, top = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    DrawableSize(drawableWidth, drawableHeight);
    SDL_GetWindowPosition(window_, &left, &top);
    if (rect.w > 0 && rect.h > 0) {
        x = rect.x + static_cast<int>(static_cast<long long>(x) * rect.w / backBufferWidth_);
        y = rect.y + static_cast<int>(static_cast<long long>(y) * rect.h / backBufferHeight_);
    }
    if (drawableWidth > 0 && drawableHeight > 0) {
        x = static_cast<int>(static_cast<long long>(x) * windowWidth / drawableWidth);
        y = static_cast<int>(static_cast<long long>(y) * windowHeight / drawableHeight);
    }
    x += left;
    y += top;
}

void Window::ScreenToClient(int& x, int& y) const {
    if (!window_)
        return;
    int left = 0, top = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    x -= left;
    y -= top;
    ToBackBuffer(x, y);
}

void Window::SetCursor(uint32_t cursor) {
    if (!window_)
        return;
    shownCursor_ = cursor;
    if (cursor == 0) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // Other handles name the cursors of host/Cursors.h; a shape the video
    // driver cannot make shows the arrow.
    SDL_Cursor* shown = cursor == SystemCursorHandle(CursorShape::Arrow) ? nullptr : CursorFor(cursor);
    if (!shown)
        shown = arrow_;
    if (shown)
        SDL_SetCursor(shown);
    SDL_ShowCursor(SDL_ENABLE);
}

bool Window::MousePosition(int& x, int& y) const {
    if (!window_)
        return false;
    int globalX = 0, globalY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    x = globalX;
    y = globalY;
    ScreenToClient(x, y);
    return true;
}

void Window::WarpMouse(int x, int y) {
    if (!window_)
        return;
    int screenX = x, screenY = y;
    ClientToScreen(screenX, screenY);
    int left = 0, top = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    SDL_WarpMouseInWindow(window_, screenX - left, screenY - top);
}

void Window::CaptureMouse(bool capture) {
    if (window_)
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

bool Window::MouseInside() const {
    if (!window_ || SDL_GetMouseFocus() != window_)
        return false;
    int x = 0, y = 0;
    if (!MousePosition(x, y))
        return false;
    return x >= 0 && y >= 0 && x < backBufferWidth_ && y < backBufferHeight_;
}

bool Window::KeyHeld(int virtualKey) {
    if (virtualKey == VkLButton || virtualKey == VkRButton || virtualKey == VkMButton) {
        const uint32_t state = SDL_GetMouseState(nullptr, nullptr);
        const int button = virtualKey == VkLButton   ? SDL_BUTTON_LEFT
                           : virtualKey == VkRButton ? SDL_BUTTON_RIGHT
                                                     : SDL_BUTTON_MIDDLE;
        return (state & SDL_BUTTON(button)) != 0;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    auto held = [&](SDL_Scancode scancode) { return scancode > 0 && scancode < count && keys[scancode]; };
    // The modifier state follows the same key events and can also be set.
    const SDL_Keymod mod = SDL_GetModState();
    switch (virtualKey) {
    case VkShift: return (mod & KMOD_SHIFT) != 0;
    case VkControl: return (mod & KMOD_CTRL) != 0;
    case VkMenu: return (mod & KMOD_ALT) != 0;
    case VkReturn: return held(SDL_SCANCODE_RETURN) || held(SDL_SCANCODE_KP_ENTER);
    default: return held(static_cast<SDL_Scancode>(ScancodeFromVirtualKey(virtualKey)));
    }
}

bool Window::KeyToggled(int virtualKey) {
    const SDL_Keymod mod = SDL_GetModState();
    switch (virtualKey) {
    case VkCapital: return (mod & KMOD_CAPS) != 0;
    case VkNumLock: return (mod & KMOD_NUM) != 0;
    case VkScroll: return (mod & KMOD_SCROLL) != 0;
    default: return false;
    }
}

void Window::PostMessage(const WindowMessage& message) {
    queue_.push_back(message);
}

bool Window::TakeMessage(WindowMessage& message) {
    if (queue_.empty() && window_) {
        if (TakeHangUp())
            queue_.push_back({MsgSysCommand, SysCommandClose, 0});
        SDL_Event event;
        while (queue_.empty() && SDL_PollEvent(&event))
            TranslateEvent(event);
    }
    if (queue_.empty())
        return false;
    message = queue_.front();
    queue_.pop_front();
    return true;
}

void Window::TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        queue_.push_back({MsgSysCommand, SysCommandClose, 0});
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != Id())
            break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            queue_.push_back({MsgSysCommand, SysCommandClose, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            queue_.push_back({MsgActivate, ActivateActive, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            queue_.push_back({MsgActivate, ActivateInactive, 0});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            queue_.push_back({MsgActivate, ActivateInactive | (1u << 16), 0});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            queue_.push_back({MsgPaint, 0, 0});
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int key = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
        if (!key)
            break;
        const bool down = event.type == SDL_KEYDOWN;
        std::u32string moreTyped;
        if (down)
            moreTyped = RecordKeyCharacter(key, event.key);
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 || key == VkMenu;
        // Keys with Alt, and F10, are system keys.
        const bool system = alt || key == VkF10;
        uint32_t lParam = 1u | (static_cast<uint32_t>(event.key.keysym.scancode & 0xFF) << 16);
        if (alt)
            lParam |= 1u << 29;
        if (!down || event.key.repeat)
            lParam |= 1u << 30;
        if (!down)
            lParam |= 1u << 31;
        const uint32_t message = down ? (system ? MsgSysKeyDown : MsgKeyDown) : (system ? MsgSysKeyUp : MsgKeyUp);
        queue_.push_back({message, static_cast<uint32_t>(key), static_cast<int32_t>(lParam)});
        for (const char32_t typed : moreTyped)
            queue_.push_back({MsgChar, static_cast<uint32_t>(typed), 0});
        break;
    }
    case SDL_TEXTINPUT:
        // Text no key press took: what an input method composed.
        for (const char32_t typed : CodePointsFromUtf8(event.text.text))
            queue_.push_back({MsgChar, static_cast<uint32_t>(typed), 0});
        break;
    case SDL_MOUSEMOTION: {
        int x = event.motion.x, y = event.motion.y;
        ToBackBuffer(x, y);
        queue_.push_back({MsgSetCursor, Id(), PackWords(HitClient, MsgMouseMove)});
        queue_.push_back({MsgMouseMove, ButtonFlags(), PackWords(x, y)});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint32_t base;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: base = MsgLButtonDown; break;
        case SDL_BUTTON_RIGHT: base = MsgRButtonDown; break;
        case SDL_BUTTON_MIDDLE: base = MsgMButtonDown; break;
        default: return;
        }
        uint32_t message = base;
        if (event.type == SDL_MOUSEBUTTONUP)
            message = base + 1;
        else if (event.button.clicks == 2)
            message = base + 2;
        int x = event.button.x, y = event.button.y;
        ToBackBuffer(x, y);
        queue_.push_back({message, ButtonFlags(), PackWords(x, y)});
        break;
    }
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            break;
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        const uint32_t delta = static_cast<uint16_t>(static_cast<int16_t>(notches * static_cast<int>(WheelDelta)));
        queue_.push_back({MsgMouseWheel, (delta << 16) | ButtonFlags(), PackWords(x, y)});
        break;
    }
    default:
        break;
    }
}

bool DesktopSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

Rect DesktopWorkArea() {
    SDL_Rect bounds = {0, 0, 0, 0};
    Rect rect;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0)
        rect = Rect{bounds.x, bounds.y, bounds.w, bounds.h};
    return rect;
}

}  // namespace host
