#pragma once
// The cursors a window shows over its client area, named by 32-bit
// handles: 0 none, 1 the system arrow, then SDL's other system shapes and
// colour cursors made from image files. A handle stays valid for the whole
// run; the SDL cursor behind it is made when it is first shown.
//
// Main thread only.

#include <cstdint>
#include <string>

struct SDL_Cursor;

namespace host {

// SDL's system shapes; the value is the handle.
enum class CursorShape : std::uint32_t {
    Arrow = 1,
    Hand,
    Crosshair,
    SizeAll,
    SizeWE,
    SizeNS,
    SizeNWSE,
    SizeNESW,
    IBeam,
    Wait,
    No,
};

std::uint32_t SystemCursorHandle(CursorShape shape);

// A colour cursor from the image file (PNG, BMP, TGA, JPEG), its hot spot
// at the picture's centre. The same path gives the same handle; 0 when the
// file cannot be read or decoded.
std::uint32_t ImageCursorHandle(const std::string& path);

// The SDL cursor behind the handle, made on first use; null for 0, for a
// handle nobody gave out and when the video driver cannot make it.
SDL_Cursor* CursorFor(std::uint32_t handle);

// Frees the SDL cursors (with the window they were shown in); the handles
// stay valid and make them again when next shown.
void ReleaseCursors();

}  // namespace host
