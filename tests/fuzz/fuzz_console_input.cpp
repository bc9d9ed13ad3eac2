// The console's key handling on arbitrary key-down sequences, and its
// history file on arbitrary bytes: no crash, and the console's state keeps
// its rules (recall position inside the history, at most 25 output lines,
// no entry recorded twice in a row, only typeable characters in the line).
#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/Console/ConsoleHistory.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "platform/PAL.h"
#include "support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

Norvane::CConsole* Console()
{
    static Norvane::CConsole* console = [] {
        Norvane::CScriptManager::Instance()->DoString(
            "function RegisterConsoleCommands() Console:RegisterCommand('go') Console:RegisterCommand('give') end\n"
            "function ProcessConsoleCommand(console, line) return line end");
        Norvane::CConsole* made = Norvane::CConsole::Instance();
        made->SetVisible(true);
        made->Go();
        return made;
    }();
    return console;
}

void CheckHistoryFile(const std::string& bytes)
{
    static TempDir scratch;
    const std::string path = scratch.Put("ConsoleHistory.txt", bytes);
    const Norvane::ConsoleHistory history = Norvane::LoadConsoleHistory(path);
    if (history.index > history.entries.size())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckHistoryFile(std::string(reinterpret_cast<const char*>(data), size));

    Norvane::CConsole* console = Console();
    for (size_t at = 0; at + 3 <= size; at += 3) {
        palInputEvent event = {};
        event.type = data[at] & 1 ? INPUT_KEYDOWN : INPUT_KEYUP;
        event.flags = data[at] & 2 ? PALINP_CTRL : 0;
        event.key = data[at + 1];
        event.chr = data[at + 2];
        if (event.key == 86 && event.flags)
            continue;  // the clipboard is the desktop's, not the fuzzer's
        console->HandleInputEvent(event);

        const auto& history = console->GetHistory();
        if (console->GetHistoryIndex() > history.size() || console->GetOutputLines().size() > 25)
            std::abort();
        for (size_t i = 1; i < history.size(); ++i)
            if (history[i] == history[i - 1])
                std::abort();
        for (unsigned char c : console->GetInputLine())
            if (c < 32 || c > 125)
                std::abort();
    }
    console->ClearHistory();
    return 0;
}
