#include "host/KeyMap.h"

#include <SDL.h>

#include "host/VirtualKeys.h"

namespace host {

namespace {

struct KeyPair {
    SDL_Scancode scancode;
    int virtualKey;
};

// Keys whose virtual key does not depend on the keyboard layout.
const KeyPair FixedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VkBack},     {SDL_SCANCODE_TAB, VkTab},
    {SDL_SCANCODE_RETURN, VkReturn},      {SDL_SCANCODE_KP_ENTER, VkReturn},
    {SDL_SCANCODE_LSHIFT, VkShift},       {SDL_SCANCODE_RSHIFT, VkShift},
    {SDL_SCANCODE_LCTRL, VkControl},      {SDL_SCANCODE_RCTRL, VkControl},
    {SDL_SCANCODE_LALT, VkMenu},          {SDL_SCANCODE_RALT, VkMenu},
    {SDL_SCANCODE_PAUSE, VkPause},        {SDL_SCANCODE_CAPSLOCK, VkCapital},
    {SDL_SCANCODE_ESCAPE, VkEscape},      {SDL_SCANCODE_SPACE, VkSpace},
    {SDL_SCANCODE_PAGEUP, VkPrior},       {SDL_SCANCODE_PAGEDOWN, VkNext},
    {SDL_SCANCODE_END, VkEnd},            {SDL_SCANCODE_HOME, VkHome},
    {SDL_SCANCODE_LEFT, VkLeft},          {SDL_SCANCODE_UP, VkUp},
    {SDL_SCANCODE_RIGHT, VkRight},        {SDL_SCANCODE_DOWN, VkDown},
    {SDL_SCANCODE_INSERT, VkInsert},      {SDL_SCANCODE_DELETE, VkDelete},
    {SDL_SCANCODE_LGUI, VkLWin},          {SDL_SCANCODE_RGUI, VkRWin},
    {SDL_SCANCODE_APPLICATION, VkApps},   {SDL_SCANCODE_KP_MULTIPLY, VkMultiply},
    {SDL_SCANCODE_KP_PLUS, VkAdd},        {SDL_SCANCODE_KP_MINUS, VkSubtract},
    {SDL_SCANCODE_KP_PERIOD, VkDecimal},  {SDL_SCANCODE_KP_DIVIDE, VkDivide},
    {SDL_SCANCODE_NUMLOCKCLEAR, VkNumLock}, {SDL_SCANCODE_SCROLLLOCK, VkScroll},
    {SDL_SCANCODE_KP_0, VkNumpad0},       {SDL_SCANCODE_KP_1, VkNumpad0 + 1},
    {SDL_SCANCODE_KP_2, VkNumpad0 + 2},   {SDL_SCANCODE_KP_3, VkNumpad0 + 3},
    {SDL_SCANCODE_KP_4, VkNumpad0 + 4},   {SDL_SCANCODE_KP_5, VkNumpad0 + 5},
    {SDL_SCANCODE_KP_6, VkNumpad0 + 6},   {SDL_SCANCODE_KP_7, VkNumpad0 + 7},
    {SDL_SCANCODE_KP_8, VkNumpad0 + 8},   {SDL_SCANCODE_KP_9, VkNumpad0 + 9},
    {SDL_SCANCODE_F1, VkF1},              {SDL_SCANCODE_F2, VkF1 + 1},
    {SDL_SCANCODE_F3, VkF1 + 2},          {SDL_SCANCODE_F4, VkF1 + 3},
    {SDL_SCANCODE_F5, VkF1 + 4},          {SDL_SCANCODE_F6, VkF1 + 5},
    {SDL_SCANCODE_F7, VkF1 + 6},          {SDL_SCANCODE_F8, VkF1 + 7},
    {SDL_SCANCODE_F9, VkF1 + 8},          {SDL_SCANCODE_F10, VkF1 + 9},
    {SDL_SCANCODE_F11, VkF1 + 10},        {SDL_SCANCODE_F12, VkF1 + 11},
};

// Punctuation keys, by the character the layout gives them.
const struct {
    SDL_Keycode keycode;
    int virtualKey;
} PunctuationKeys[] = {
    {SDLK_SEMICOLON, VkOem1},  {SDLK_EQUALS, VkOemPlus},     {SDLK_COMMA, VkOemComma},
    {SDLK_MINUS, VkOemMinus},  {SDLK_PERIOD, VkOemPeriod},   {SDLK_SLASH, VkOem2},
    {SDLK_BACKQUOTE, VkOem3},  {SDLK_LEFTBRACKET, VkOem4},   {SDLK_BACKSLASH, VkOem5},
    {SDLK_RIGHTBRACKET, VkOem6}, {SDLK_QUOTE, VkOem7},
};

// Punctuation keys by their place on a US keyboard.
const KeyPair PunctuationPlaces[] = {
    {SDL_SCANCODE_SEMICOLON, VkOem1},     {SDL_SCANCODE_EQUALS, VkOemPlus},   {SDL_SCANCODE_COMMA, VkOemComma},
    {SDL_SCANCODE_MINUS, VkOemMinus},     {SDL_SCANCODE_PERIOD, VkOemPeriod}, {SDL_SCANCODE_SLASH, VkOem2},
    {SDL_SCANCODE_GRAVE, VkOem3},         {SDL_SCANCODE_LEFTBRACKET, VkOem4}, {SDL_SCANCODE_BACKSLASH, VkOem5},
    {SDL_SCANCODE_RIGHTBRACKET, VkOem6},  {SDL_SCANCODE_APOSTROPHE, VkOem7}, {SDL_SCANCODE_NONUSBACKSLASH, VkOem102},
};

}  // namespace

int VirtualKeyFromSdl(int keycode, int scancode) {
    for (const KeyPair& pair : FixedKeys)
        if (pair.scancode == scancode)
            return pair.virtualKey;
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return VkA + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return Vk0 + (keycode - SDLK_0);
    for (const auto& pair : PunctuationKeys)
        if (pair.keycode == keycode)
            return pair.virtualKey;
    // Keys the layout maps elsewhere still have a place on the keyboard.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return VkA + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return Vk0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return Vk0;
    // Punctuation keys that type letters of the layout (a German a-umlaut
    // sits where the US apostrophe is) keep the code of their place.
    for (const KeyPair& pair : PunctuationPlaces)
        if (pair.scancode == scancode)
            return pair.virtualKey;
    return 0;
}

int ScancodeFromVirtualKey(int virtualKey) {
    for (const KeyPair& pair : FixedKeys)
        if (pair.virtualKey == virtualKey)
            return pair.scancode;
    switch (virtualKey) {
    case VkLShift: return SDL_SCANCODE_LSHIFT;
    case VkRShift: return SDL_SCANCODE_RSHIFT;
    case VkLControl: return SDL_SCANCODE_LCTRL;
    case VkRControl: return SDL_SCANCODE_RCTRL;
    case VkLMenu: return SDL_SCANCODE_LALT;
    case VkRMenu: return SDL_SCANCODE_RALT;
    default: break;
    }
    SDL_Keycode keycode = SDLK_UNKNOWN;
    if (virtualKey >= VkA && virtualKey <= VkA + 25)
        keycode = SDLK_a + (virtualKey - VkA);
    else if (virtualKey >= Vk0 && virtualKey <= Vk0 + 9)
        keycode = SDLK_0 + (virtualKey - Vk0);
    for (const auto& pair : PunctuationKeys)
        if (pair.virtualKey == virtualKey)
            keycode = pair.keycode;
    return keycode == SDLK_UNKNOWN ? 0 : SDL_GetScancodeFromKey(keycode);
}

}  // namespace host
