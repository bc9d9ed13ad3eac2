#pragma once
// The machine description written at the start of every run of the game
// log. Texts come straight from the system: callers that put them into the
// page escape them first.

#include <string>

// The operating system's version numbers (the kernel's); false, with both
// numbers 0, when the system does not tell them.
bool GetOSVersion(unsigned& major, unsigned& minor);

// The operating system and distribution, "Unknown" when neither is known.
std::string GetOSName();

std::string GetComputerNameText();
std::string GetLanguageText();

// "vendor, identifier, ~2600 Mhz".
std::string GetProcessorText();

// "renderer, OpenGL version", empty until the drawing device has told it.
std::string GetVideoText();

// "physical %.1f mb (available %.1f mb), virtual %.1f mb (available %.1f mb)".
std::string GetMemoryText();
