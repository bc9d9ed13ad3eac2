#pragma once
// Whether the desktop can show the game, and other facts of the display and
// the processor.

// A display that can show the game's window; otherwise shows why (on
// standard error, as there is no display) and gives false. Without one the
// game would run unseen until it was stopped.
bool CheckDisplayUsable();

// Landscape orientation and a width x height mode at 32 bits per pixel; the
// first check that fails shows its message box and gives false.
bool CheckDisplay(unsigned int width, unsigned int height);

// The primary screen is taller than it is wide.
bool IsPortrait();
// A width x height mode at 32 bits per pixel can be shown.
bool HasDisplayMode(unsigned int width, unsigned int height);
// Right and bottom edges of the desktop work area, in pixels.
void GetWorkAreaSize(int& right, int& bottom);
// The primary screen's size in pixels.
void GetScreenSize(int& width, int& height);
// The processor's MMX and SSE flags; both false when they cannot be read.
void GetCpuFeatures(bool& hasMMX, bool& hasSSE);
