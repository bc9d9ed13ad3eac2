// The program: checks the data folder and the display, then builds, starts
// and runs the game. Exit code: 0 after a run (or a platform layer that
// could not start), 1 when the game cannot start (no data folder, scripts
// without a start function, a display too small or in portrait), 2 when no
// display can show the game's window.

#include <cstdlib>

#include "Norvane/AppKit/DisplayCheck.h"
#include "platform/PAL.h"
#include "src/Base/DataFolderCheck.h"
#include "src/Base/GameApp.h"

namespace {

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
    if (!CheckDataFolder())
        return 1;
    if (!CheckDisplayUsable())
        return 2;
    if (!CheckDisplay(1024, 768))
        return 1;

    GameApp app;
    if (app.GameApp::Initiate() && !app.StartFunctionMissing()) {
        app.Run();
        SaveSnapshotWhenAsked(app);
    }
    // A platform layer that cannot start ends the run quietly; scripts that
    // cannot start the game, and a start refused because another game uses
    // the data folder, are a failure.
    return app.StartFunctionMissing() || app.DataFolderHeldElsewhere() ? 1 : 0;
}
