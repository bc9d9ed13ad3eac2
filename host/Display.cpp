#include "host/Display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/Window.h"

namespace host {

namespace {

// The display described by GAME_DISPLAY_OVERRIDE, when set and well formed.
bool OverriddenSize(int& width, int& height) {
    const char* text = std::getenv("GAME_DISPLAY_OVERRIDE");
    int w = 0, h = 0;
    char end = 0;
    if (!text || std::sscanf(text, "%dx%d%c", &w, &h, &end) != 2 || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

// Bits a pixel takes in memory: a padded 24-bit mode counts as 32, as on
// Windows.
int StoredBitsPerPixel(Uint32 format) {
    return static_cast<int>(SDL_BYTESPERPIXEL(format)) * 8;
}

// The display variables as they stand, for the user to compare.
std::string DisplayVariables() {
    std::string text;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        text += std::string(text.empty() ? "" : ", ") + name + (value ? "=\"" + std::string(value) + "\"" : " not set");
    }
    return text;
}

// SDL_VIDEODRIVER names the driver (it may list several, comma-separated).
bool VideoDriverAskedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked)
        return false;
    const std::string list = std::string(",") + asked + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}

}  // namespace

std::string UnusableDisplayReason() {
    int width = 0, height = 0;
    if (OverriddenSize(width, height))
        return "";
    if (!Window::InitVideo())
        return std::string("no video driver could start (") + SDL_GetError() + "; " + DisplayVariables() + ")";
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool windowless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                       std::strcmp(driver, "evdev") == 0);
    if (windowless && !VideoDriverAskedFor(driver))
        return "no display answers (" + DisplayVariables() + "), and only SDL's window-less \"" + driver +
               "\" video driver started";
    return "";
}

bool ScreenSize(int& width, int& height) {
    if (OverriddenSize(width, height))
        return true;
    return Window::InitVideo() && DesktopSize(width, height);
}

void WorkAreaEdges(int& right, int& bottom) {
    right = bottom = 0;
    if (OverriddenSize(right, bottom) || !Window::InitVideo())
        return;
    const Rect area = DesktopWorkArea();
    right = area.x + area.w;
    bottom = area.y + area.h;
}

bool HasDisplayMode(int width, int height, int bitsPerPixel) {
    int desktopWidth = 0, desktopHeight = 0;
    if (OverriddenSize(desktopWidth, desktopHeight))
        return bitsPerPixel == 32 && width <= desktopWidth && height <= desktopHeight;
    if (!Window::InitVideo())
        return false;
    const int count = SDL_GetNumDisplayModes(0);
    for (int index = 0; index < count; ++index) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, index, &mode) == 0 && mode.w == width && mode.h == height &&
            StoredBitsPerPixel(mode.format) == bitsPerPixel)
            return true;
    }
    return bitsPerPixel == 32 && DesktopSize(desktopWidth, desktopHeight) && width <= desktopWidth &&
           height <= desktopHeight;
}

}  // namespace host
