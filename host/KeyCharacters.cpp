#include "host/KeyCharacters.h"

#include <SDL.h>

#include "host/VirtualKeys.h"

namespace host {
namespace {

unsigned char g_characters[256];

// Unicode code points of the Windows-1252 bytes 0x80 to 0x9F (0: unused).
const char16_t kHighCharacters[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The first code point of UTF-8 text, or -1 when it is malformed.
long FirstCodePoint(const unsigned char* s)
{
    if (s[0] < 0x80)
        return s[0];
    const int length = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC0 ? 2 : 0;
    if (length == 0 || s[0] > 0xF4)
        return -1;
    long code = s[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return -1;
        code = code << 6 | (s[i] & 0x3F);
    }
    static const long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return code < kSmallest[length] ? -1 : code;
}

// The character of a press that came without text.
int ControlCharacter(int virtualKey, unsigned modifiers)
{
    switch (virtualKey) {
    case VkReturn: return '\r';
    case VkTab: return '\t';
    case VkBack: return '\b';
    case VkEscape: return 0x1B;
    default: break;
    }
    if ((modifiers & KMOD_CTRL) && virtualKey >= VkA && virtualKey <= VkA + 25)
        return virtualKey - VkA + 1;
    return 0;
}

// Takes the text-input event off SDL's queue when it is the next event.
bool TakeFollowingText(SDL_TextInputEvent& text)
{
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
        return false;
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    text = next.text;
    return true;
}

} // namespace

void RecordKeyCharacter(int virtualKey, const SDL_KeyboardEvent& press)
{
    if (virtualKey < 0 || virtualKey > 255)
        return;
    SDL_TextInputEvent text;
    g_characters[virtualKey] = static_cast<unsigned char>(
        TakeFollowingText(text) ? Windows1252FromUtf8(text.text) : ControlCharacter(virtualKey, press.keysym.mod));
}

int KeyCharacter(int virtualKey)
{
    return virtualKey >= 0 && virtualKey <= 255 ? g_characters[virtualKey] : 0;
}

void ClearKeyCharacters()
{
    for (unsigned char& c : g_characters)
        c = 0;
}

int Windows1252FromUtf8(const char* text)
{
    if (!text || !*text)
        return 0;
    const long code = FirstCodePoint(reinterpret_cast<const unsigned char*>(text));
    if (code < 0)
        return 0;
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (int i = 0; i < 32; ++i)
        if (kHighCharacters[i] && kHighCharacters[i] == code)
            return 0x80 + i;
    return 0;
}

} // namespace host
