#pragma once
// The game's application object: its start-up constants and order, its share
// of every frame, focus and close handling with the script callbacks, the
// named game cursors and messages to the user.

#include <map>
#include <memory>
#include <string>

#include "Norvane/AppKit/Application.h"

// The question-and-answer interface shared by the application and the
// game's screens.
class CQuestionListener
{
public:
    virtual ~CQuestionListener() = default;
    virtual void OnAnswer(std::string& text, int value) {}
    virtual void OnRequest(std::string& text, int value) {}
};

class GameApp : public Norvane::CApplication, public CQuestionListener
{
public:
    GameApp();
    ~GameApp() override;

    bool Update(float dt) override;
    bool Render() override;
    bool FocusLost() override;
    bool FocusGain() override;
    bool Exit() override;
    bool Initiate() override;
    void ShowMessage(const std::string& title, const std::string& text) override;
    void OnFullScreenChange() override;
    void OnRequest(std::string& text, int value) override {}

    // Sets the quit flag, stores the window mode in the ini file, saves the
    // players.
    void PerformExit();

    using CApplication::SetCustomCursor;
    // The named cursor, built on first use and kept for the whole run.
    void SetCustomCursor(const std::string& name);
    // The named cursor once delay seconds have passed; replaces a pending one.
    void SetCustomCursorLater(const std::string& name, float delay);

    bool IsStarted() const { return m_started; }
    // Start-up found no start function: the scripts that define it failed
    // or were not found. Initiate has shown why; the program must not run.
    bool StartFunctionMissing() const { return m_startFunctionMissing; }
    // The exit found the data folder deleted with none taken in its place,
    // so the run's progress was not saved (said on standard error).
    bool SavesLost() const { return m_savesLost; }

private:
    // Binds the application class and "GetGameApp" (once per script state).
    void RegisterScriptInterface();
    void ToggleConsole();

    std::string m_pendingCursorName;
    float m_pendingCursorDelay = 0;
    bool m_started = false;
    bool m_startFunctionMissing = false;
    bool m_savesLost = false;
    std::map<std::string, std::shared_ptr<Norvane::CCursor>> m_cursors;
};

// The running application when it is the game's (null otherwise, as in
// programs that run the engine alone).
GameApp* TheGameApp();
