#include "host/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

bool HasDisplay() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

Uint32 MessageBoxFlags(MessageBoxKind kind) {
    return kind == MessageBoxKind::Error     ? SDL_MESSAGEBOX_ERROR
           : kind == MessageBoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                             : SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind) {
    if (HasDisplay() && SDL_ShowSimpleMessageBox(MessageBoxFlags(kind), caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void ShowMessageBoxAndSay(const std::string& caption, const std::string& text, MessageBoxKind kind) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (HasDisplay())
        SDL_ShowSimpleMessageBox(MessageBoxFlags(kind), caption.c_str(), text.c_str(), nullptr);
}

}  // namespace host
