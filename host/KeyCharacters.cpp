#include "host/KeyCharacters.h"

#include <SDL.h>

#include "host/VirtualKeys.h"

namespace host {
namespace {

char32_t g_characters[256];

// The code point UTF-8 text starts with at s, and its length; length 0 when
// the sequence is malformed.
char32_t DecodeOne(const unsigned char* s, int& length)
{
    if (s[0] < 0x80) {
        length = 1;
        return s[0];
    }
    length = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC0 ? 2 : 0;
    if (length == 0 || s[0] > 0xF4) {
        length = 0;
        return 0;
    }
    char32_t code = s[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        code = code << 6 | (s[i] & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        length = 0;
    return code;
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

std::u32string RecordKeyCharacter(int virtualKey, const SDL_KeyboardEvent& press)
{
    SDL_TextInputEvent text;
    std::u32string typed;
    if (TakeFollowingText(text))
        typed = CodePointsFromUtf8(text.text);
    if (virtualKey < 0 || virtualKey > 255)
        return typed;
    if (typed.empty()) {
        g_characters[virtualKey] = static_cast<char32_t>(ControlCharacter(virtualKey, press.keysym.mod));
        return typed;
    }
    g_characters[virtualKey] = typed[0];
    return typed.substr(1);
}

int KeyCharacter(int virtualKey)
{
    return virtualKey >= 0 && virtualKey <= 255 ? static_cast<int>(g_characters[virtualKey]) : 0;
}

void ClearKeyCharacters()
{
    for (char32_t& c : g_characters)
        c = 0;
}

std::u32string CodePointsFromUtf8(const char* text)
{
    std::u32string codes;
    if (!text)
        return codes;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        int length = 0;
        const char32_t code = DecodeOne(s, length);
        if (length == 0)
            break;
        codes += code;
        s += length;
    }
    return codes;
}

} // namespace host
