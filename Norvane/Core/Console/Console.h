#pragma once
// The developer console: an entity drawn over everything else with a
// one-line input field, the last output lines and a command history kept in
// the data folder. Entered lines mean nothing to the console itself: each
// goes to the script function "ProcessConsoleCommand", whose text result is
// printed. Scripts register command names for Tab completion and may
// complete further through "GetAutocompletion".
//
// One console per process, made by the first CConsole::Instance and owned
// by the entity manager, which deletes it at shutdown; the history file is
// written then.

#include "Norvane/Core/Console/ConsoleHistory.h"
#include "framework/Entity.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct palInputEvent;
class PAL;

namespace Norvane {

class CConsole : public TIRQFramework::CEntity {
public:
    static const std::size_t kMaxOutputLines = 25;

    // The one console; the first call makes it (paused, visible flag clear),
    // registers it with the entity manager, sets the script global "Console"
    // and calls the script's "RegisterConsoleCommands". Once the entity
    // manager has deleted it, the next call makes a new one.
    static CConsole* Instance();

    ~CConsole() override;

    void Update(float dt) override;
    void Render() override;

    // Adds an output line in front; the oldest beyond 25 goes.
    void Print(const std::string& text);

    // Handles one entered line; false when it was dropped.
    bool ProcessCommand(const std::string& line);

    // One queued input event, as Update takes them while the console shows.
    void HandleInputEvent(const palInputEvent& event);

    // The operations scripts reach through their "Console" object.
    void RegisterCommand(const std::string& name);
    void ClearHistory();
    void SetHeight(std::uint32_t pixels) { m_height = pixels; }
    bool RunFile(const std::string& path);
    void BlockExecution();

    // For the draw pass and the tests.
    bool IsBlocked() const { return m_blocked; }
    const std::string& GetInputLine() const { return m_inputLine; }
    const std::string& GetTypedText() const { return m_typedText; }
    const std::deque<std::string>& GetOutputLines() const { return m_outputLines; }
    const std::vector<std::string>& GetCommands() const { return m_commands; }
    const std::vector<std::string>& GetHistory() const { return m_history.entries; }
    std::uint32_t GetHistoryIndex() const { return m_history.index; }
    std::uint32_t GetHeight() const { return m_height; }

private:
    CConsole();

    // The frame callback while a script is held by BlockExecution.
    static bool BlockedFrameFunc();

    bool HandleSpecialKey(const palInputEvent& event);
    void HandleCharacter(int chr);
    void RecallPrevious();
    void RecallNext();
    void ChangeHeight(float lineHeightChange);
    void Complete();
    void Paste();
    // The line height of the console's font, 0 when it cannot be had.
    float FontLineHeight() const;

    PAL* m_pal;
    bool m_blocked = false;
    std::string m_inputLine;
    std::string m_typedText;
    ConsoleHistory m_history;
    std::deque<std::string> m_outputLines;  // newest first
    std::vector<std::string> m_commands;
    std::uint32_t m_height = 100;
    std::string m_historyPath;
};

// Prints on the one console.
void PrintToConsole(const std::string& text);

// Sets the console's visible flag (updating its draw-list registration) and
// resumes it.
void ShowConsole();

}  // namespace Norvane
