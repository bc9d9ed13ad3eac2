#pragma once
// The characters keys type, as Unicode code points: what translating a key
// with the keyboard layout gives, dead keys and input methods included (SDL's
// text input composes them). The window's event translation records each key
// press; the platform layer asks for the character of a key when it builds a
// key event.

#include <string>

struct SDL_KeyboardEvent;

namespace host {

// Records the character of a key press just taken from SDL's queue. When SDL
// queued a text-input event right behind the press, that event is taken off
// the queue and its first character becomes the key's; the characters after
// it are returned, to be delivered as typed characters of their own. Without
// text, Enter, Tab, Backspace, Escape and Ctrl with a letter give their
// control characters, other keys none.
std::u32string RecordKeyCharacter(int virtualKey, const SDL_KeyboardEvent& press);

// The code point of the key's last recorded press, 0 when it typed none.
int KeyCharacter(int virtualKey);

// Forgets every recorded character.
void ClearKeyCharacters();

// The code points of UTF-8 text, up to its first malformed sequence.
std::u32string CodePointsFromUtf8(const char* text);

} // namespace host
