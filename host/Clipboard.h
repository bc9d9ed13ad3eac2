#pragma once
// The desktop clipboard, text only.

#include <string>

namespace host {

// The clipboard's text (UTF-8, line breaks as the clipboard holds them).
// False when the clipboard holds no text or cannot be read, for instance
// before the video system is started.
bool GetClipboardText(std::string& text);

// Puts text on the clipboard; false when that fails.
bool SetClipboardText(const std::string& text);

}  // namespace host
