#pragma once
// The machine's power source and battery charge, from SDL's power information.

namespace host {

// -1 on mains power, the battery charge in percent (0 to 100, 255 when the
// battery does not tell) when running on battery, -2 when nothing is known.
int ReadPowerStatus();

// The same value from SDL's answer: `state` an SDL_PowerState, `percent` its
// percentage (-1 when unknown).
int PowerStatusFrom(int state, int percent);

} // namespace host
