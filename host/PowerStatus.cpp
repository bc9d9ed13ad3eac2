#include "host/PowerStatus.h"

#include <SDL.h>

namespace host {

int PowerStatusFrom(int state, int percent)
{
    switch (state) {
    case SDL_POWERSTATE_NO_BATTERY:
    case SDL_POWERSTATE_CHARGING:
    case SDL_POWERSTATE_CHARGED:
        return -1;
    case SDL_POWERSTATE_ON_BATTERY:
        return percent >= 0 && percent <= 100 ? percent : 255;
    default:
        return -2;
    }
}

int ReadPowerStatus()
{
    int percent = -1;
    const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
    return PowerStatusFrom(state, percent);
}

} // namespace host
