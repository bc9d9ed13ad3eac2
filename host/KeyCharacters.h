#pragma once
// The characters keys type, as single bytes of the Windows-1252 code page:
// what translating a key with the keyboard layout gives on Windows. The
// window's event translation records each key press; the platform layer
// asks for the character of a key when it builds a key event.

struct SDL_KeyboardEvent;

namespace host {

// Records the character of a key press just taken from SDL's queue. When
// SDL queued a text-input event right behind the press, that event is taken
// off the queue and its first character becomes the key's; without text,
// Enter, Tab, Backspace, Escape and Ctrl with a letter give their control
// characters, other keys none.
void RecordKeyCharacter(int virtualKey, const SDL_KeyboardEvent& press);

// The character of the key's last recorded press, 0 when it typed none.
int KeyCharacter(int virtualKey);

// Forgets every recorded character.
void ClearKeyCharacters();

// The Windows-1252 byte of the first character of UTF-8 text; 0 for empty
// text, malformed text and characters outside the code page.
int Windows1252FromUtf8(const char* text);

} // namespace host
