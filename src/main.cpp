// The program: checks the data folder and the display, then builds, starts
// and runs the game. Exit code: 0 after a run, otherwise the code of the
// start that failed (GameStart.h): 1 when the game cannot start (no data
// folder, scripts without a start function, a display too small or in
// portrait, a data folder another game holds), 2 when no display can show
// the game's window, 3 when the display answers but no window with a
// drawing device can be made on it; and 4 after a run whose progress could
// not be saved at its end (its data folder was deleted and none could be
// taken in its place).

#include <cstdlib>
#include <optional>

#include "platform/PAL.h"
#include "src/Base/GameStart.h"

namespace {

// The run ended, but its data folder was gone and its progress could not
// be saved (it has said what was lost).
const int kProgressNotSaved = 4;

// A picture of the last frame for the development tools, when they ask for
// one through GAME_SNAPSHOT_FILE.
void SaveSnapshotWhenAsked(GameApp& app)
{
    if (const char* path = std::getenv("GAME_SNAPSHOT_FILE"))
        app.GetPAL()->System_Snapshot(path);
}

}  // namespace

int main()
{
    std::optional<GameApp> app;
    const int start = StartGame(app);
    if (start != kGameStarted)
        return start;
    app->Run();
    SaveSnapshotWhenAsked(*app);
    return app->SavesLost() ? kProgressNotSaved : 0;
}
