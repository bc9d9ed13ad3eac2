// The program: checks the data folder and the display, then builds, starts
// and runs the game. Exit code: 0 after a run, 1 when the game cannot start
// (no data folder, scripts without a start function, a display too small or
// in portrait, a data folder another game holds), 2 when no display can
// show the game's window, 3 when the display answers but no window with a
// drawing device can be made on it, 4 after a run whose progress could not
// be saved at its end (its data folder was deleted and none could be taken
// in its place).

#include <cstdio>
#include <cstdlib>

#include "Norvane/AppKit/DisplayCheck.h"
#include "host/FileSystem.h"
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

// The platform layer could not open the window or make its drawing device
// on it: said on standard error, with the plain log that holds the
// reasons, so that the run cannot pass for one that went well.
void ReportNoDrawingDevice(GameApp& app)
{
    PAL* pal = app.GetPAL();
    const char* failure = pal ? pal->System_GetErrorMessage() : "no platform layer";
    const char* log = pal ? pal->System_GetStateString(PAL_LOGFILE) : nullptr;
    std::fprintf(stderr,
                 "No drawing device: The game cannot start: it could not open its window with an OpenGL "
                 "drawing device on this display (%s).\n",
                 failure);
    if (log && *log)
        std::fprintf(stderr, "The plain log tells why: %s\n", host::MapWindowsPath(log).c_str());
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
    if (!app.GameApp::Initiate()) {
        // Another game holds the data folder (it has said so), or the
        // platform layer could not start.
        if (app.DataFolderHeldElsewhere())
            return 1;
        ReportNoDrawingDevice(app);
        return 3;
    }
    if (app.StartFunctionMissing())
        return 1;
    app.Run();
    SaveSnapshotWhenAsked(app);
    return app.SavesLost() ? 4 : 0;
}
