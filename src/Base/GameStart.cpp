#include "src/Base/GameStart.h"

#include <cstdio>

#include "Norvane/AppKit/DisplayCheck.h"
#include "host/FileSystem.h"
#include "platform/PAL_Impl.h"
#include "src/Base/DataFolderCheck.h"

namespace {

// The platform layer could not open the window or make its drawing device
// on it: said on standard error with the cause the system gave and the
// plain log that holds the whole start, so that the run cannot pass for one
// that went well.
void ReportNoDrawingDevice()
{
    PAL_Impl* pal = PAL_Impl::Instance();
    const char* failure = pal ? pal->System_GetErrorMessage() : "no platform layer";
    std::fprintf(stderr,
                 "No drawing device: The game cannot start: it could not open its window with an OpenGL "
                 "drawing device on this display (%s).\n",
                 failure);
    if (pal && !pal->LastErrorCause().empty())
        std::fprintf(stderr, "Why: %s\n", pal->LastErrorCause().c_str());
    const char* log = pal ? pal->System_GetStateString(PAL_LOGFILE) : nullptr;
    if (log && *log)
        std::fprintf(stderr, "The plain log tells more: %s\n", host::MapWindowsPath(log).c_str());
}

}  // namespace

int StartGame(std::optional<GameApp>& app)
{
    if (!CheckDataFolder())
        return kGameCannotStart;
    if (!CheckDisplayUsable())
        return kNoUsableDisplay;
    if (!CheckDisplay(1024, 768))
        return kGameCannotStart;

    app.emplace();
    if (!app->GameApp::Initiate()) {
        // Another game holds the data folder (it has said so), or the
        // platform layer could not start.
        if (app->DataFolderHeldElsewhere())
            return kGameCannotStart;
        ReportNoDrawingDevice();
        return kNoDrawingDevice;
    }
    // Initiate has said why.
    if (app->StartFunctionMissing())
        return kGameCannotStart;
    return kGameStarted;
}
