#pragma once
// The application shell around the engine frame: whether the game may run
// in a window on this desktop (and full screen forced when not), Alt+Enter,
// focus loss and gain, the application's own cursor and its display modes,
// message boxes, a few window services for the scripts, and the game-object
// factory.

#include <memory>
#include <string>

#include "Norvane/AppKit/Cursor.h"
#include "Norvane/AppKit/FactoryBase.h"
#include "framework/Engine.h"

namespace Norvane {

class CResourcePreloadManager;

class CApplication : public TIRQFramework::CEngine
{
public:
    CApplication();
    virtual ~CApplication();

    bool Update(float dt) override;
    bool Render() override;
    bool FocusLost() override;
    bool FocusGain() override;
    bool SessionUnlock() override;

    // Start-up: the work area, the engine, the render context, the
    // full-screen rule, no frame limit, the window-mode callbacks. False at
    // once when another game holds the data folder (HoldDataFolder).
    virtual bool Initiate();
    // An empty operation that nothing calls.
    virtual void Unused() {}
    // A message box with an exclamation icon.
    virtual void ShowMessage(const std::string& title, const std::string& text);
    // Called after every completed switch between window and full screen.
    virtual void OnFullScreenChange() {}

    void Run();

    // Holds the data folder for the rest of the run, as soon as it is
    // known. When another game holds it the person is told (a message and
    // an Error row, which stays out of the other game's log) and false is
    // returned: Initiate then ends the start before anything is written
    // into the folder.
    bool HoldDataFolder();
    // Whether this start was refused because another game holds the data
    // folder: the run has failed.
    bool DataFolderHeldElsewhere() const { return m_dataFolderInUse; }

    bool IsFullScreen() const;
    // Asks for full screen or a window; a refused window is told unless quiet.
    void SetFullScreen(bool fullScreen, bool quiet);

    CCursor* GetCustomCursor() const { return m_customCursor.get(); }
    void SetCustomCursor(const std::shared_ptr<CCursor>& cursor);
    ECursorDisplayMode GetCursorMode() const { return m_cursorMode; }
    void SetCursorMode(ECursorDisplayMode mode);

    std::shared_ptr<CFactoryBase> GetFactory() const { return m_factory; }
    // Takes ownership, releasing the previous factory.
    void SetFactory(CFactoryBase* factory);

    bool GetDontSuspend() const;
    void SetDontSuspend(bool dontSuspend);

    void Minimize();
    // Opens the address written as the first word of the file (http and
    // https only).
    void OpenUrlFromFile(const std::string& path);

    void EnforceFullScreen();
    // Asked before every switch between window and full screen.
    bool CanChangeWindowMode();
    void TrackMouseOutside();

    bool IsWindowedForbidden() const { return m_windowedForbidden; }
    void SetTrackMouseOutside(bool track) { m_trackMouseOutside = track; }

private:
    void ReadWorkArea();
    // Makes the platform layer show the cursor set for the client area now.
    void RefreshCursor();

    bool m_dataFolderInUse = false;
    bool m_windowedForbidden = false;
    bool m_enforcing = false;
    bool m_showCustomCursor = true;
    bool m_trackMouseOutside = true;
    int m_workAreaRight = 0;
    int m_workAreaBottom = 0;
    bool m_skipNextWorkAreaCheck = false;
    std::shared_ptr<CCursor> m_customCursor;
    ECursorDisplayMode m_cursorMode = CURSOR_MODE_ARROW;
    std::shared_ptr<CFactoryBase> m_factory;
    // The process's preload manager once start-up made it; stopped here.
    CResourcePreloadManager* m_preloadManager = nullptr;
};

}  // namespace Norvane
