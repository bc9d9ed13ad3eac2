#pragma once
// A hang-up (SIGHUP: the terminal the game was started from was closed)
// asks the game to end as an interrupt or a termination does, which SDL
// turns into a quit request: the game's own end runs, its save included,
// instead of the process dying where it stands.

namespace host {

// Catches hang-ups from now on; a hang-up the process was told to ignore
// (nohup) or that something else already handles stays as it is.
void CatchHangUp();

// Whether a hang-up came since the last call.
bool TakeHangUp();

}  // namespace host
