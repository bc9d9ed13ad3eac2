#pragma once
// The one game window over SDL2, in place of a Win32 window.
//
// Windowed, its client area is exactly the back-buffer size, centred on the
// desktop. Full screen, it is a desktop-sized window in which the back buffer
// is shown scaled with its aspect kept; mouse positions are mapped back to
// back-buffer pixels, so the layer above always sees client coordinates of
// the back buffer.
//
// The window is also the thread's message queue: SDL events come out of
// TakeMessage as Windows messages (virtual-key codes, packed positions).

#include <cstdint>
#include <deque>
#include <string>

#include "host/WindowMessages.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace host {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Window : public MessageSource {
public:
    Window() = default;
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video and OpenGL library once for the process; false
    // when there is no usable video driver.
    static bool InitVideo();
    // SDL's reason when InitVideo failed.
    static const std::string& VideoStartError();

    // Opens a hidden window for an OpenGL 3.3 core context. False when SDL's
    // video or the window cannot be set up (the reason is in LastError).
    bool Create(const std::string& title, int backBufferWidth, int backBufferHeight, bool fullScreen);
    void Destroy();
    bool IsOpen() const { return window_ != nullptr; }
    // SDL's window id (0 when no window exists).
    uint32_t Id() const;
    SDL_Window* Native() const { return window_; }
    const std::string& LastError() const { return lastError_; }

    void Show();
    void Hide();
    void Minimize();
    void SetTitle(const std::string& title);
    // An image file beside the program named after the icon resource; a
    // missing file leaves the icon as it is.
    void SetIcon(const std::string& name);
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return fullScreen_; }
    bool IsMinimized() const;

    // Where the back buffer is shown inside the window's drawable area
    // (pixels, origin top left).
    Rect PresentationRect() const;
    void DrawableSize(int& width, int& height) const;
    int BackBufferWidth() const { return backBufferWidth_; }
    int BackBufferHeight() const { return backBufferHeight_; }

    // Cursor over the client area by its handle (host/Cursors.h): 0 none,
    // 1 the system arrow. A cursor the video driver cannot make shows the
    // arrow, or nothing where the driver has no cursors at all.
    void SetCursor(uint32_t cursor);
    // The handle SetCursor was last given.
    uint32_t ShownCursor() const { return shownCursor_; }
    // Mouse position in back-buffer pixels; false when the window has no mouse.
    bool MousePosition(int& x, int& y) const;
    // Moves the system cursor to a back-buffer pixel.
    void WarpMouse(int x, int y);
    void CaptureMouse(bool capture);
    bool MouseInside() const;
    // Back-buffer pixels to desktop coordinates and back.
    void ClientToScreen(int& x, int& y) const;
    void ScreenToClient(int& x, int& y) const;

    // Held (and, for the lock keys, toggled) state of a virtual key now.
    static bool KeyHeld(int virtualKey);
    static bool KeyToggled(int virtualKey);

    // MessageSource: posted messages first, then SDL's events.
    bool TakeMessage(WindowMessage& message) override;
    void PostMessage(const WindowMessage& message) override;

private:
    void TranslateEvent(const ::SDL_Event& event);
    void ToBackBuffer(int& x, int& y) const;
    void PlaceWindowed();

    SDL_Window* window_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    uint32_t shownCursor_ = 1;
    bool fullScreen_ = false;
    int backBufferWidth_ = 0;
    int backBufferHeight_ = 0;
    int windowedX_ = 0;  // where the window goes back to when it leaves full screen
    int windowedY_ = 0;
    std::deque<WindowMessage> queue_;
    std::string lastError_;
};

// Desktop facts of the primary display.
bool DesktopSize(int& width, int& height);
Rect DesktopWorkArea();

}  // namespace host
