/*
 * Wraps SDL's clipboard calls and first checks that SDL's video subsystem has been started.
 */
#include "host/Clipboard.h"

#include <SDL.h>

namespace host {

bool GetClipboardText(std::string& text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText())
        return false;
    char* contents = SDL_GetClipboardText();
    if (contents == nullptr)
        return false;
    // An empty string counts as no text; SDL's copy is freed either way.
    const bool gotText = contents[0] != '\0';
    if (gotText)
        text = contents;
    SDL_free(contents);
    return gotText;
}

bool SetClipboardText(const std::string& text)
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace host
