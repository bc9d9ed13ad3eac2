#pragma once
// Modal message boxes. Without a display (no X11 or Wayland display, or
// SDL's offscreen or dummy video driver) the message is written to standard
// error instead and counts as answered with OK.

#include <string>

namespace host {

enum class MessageBoxKind { Information, Warning, Error };

// Shows the message and waits until it is closed.
void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind);

// The same, and written to standard error in any case, for what must be
// said where the program's output is kept as well.
void ShowMessageBoxAndSay(const std::string& caption, const std::string& text, MessageBoxKind kind);

}  // namespace host
