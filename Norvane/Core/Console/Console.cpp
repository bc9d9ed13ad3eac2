#include "Norvane/Core/Console/Console.h"

#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "host/Clipboard.h"
#include "host/FileSystem.h"
#include "platform/DrawHelpers.h"
#include "platform/Font.h"
#include "platform/PAL.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Norvane {

namespace {

const int kKeyTab = 9;
const int kKeyUp = 38;
const int kKeyDown = 40;
const int kKeyV = 86;
const int kKeyConsole = 192;

const char kFontName[] = "SystemFont";

const int kCharBackspace = 8;
const int kCharEnter = 13;

CConsole* s_console = nullptr;

// Where the script registry keeps what the global "Console" held before the
// console took the name (the script class), so that the console gives it
// back when it goes.
const char kGlobalBeforeConsole[] = "Norvane.GlobalBeforeConsole";

std::string TrimmedInCLocale(const std::string& text)
{
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::string::size_type begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Removes the last character, a whole UTF-8 sequence when it is one, so that
// pasted text never becomes malformed.
void EraseLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    std::string::size_type at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::string::size_type length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length != text.size())
        at = text.size() - 1;  // not a whole sequence: only the last byte
    text.erase(at);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsScriptFunction(const std::string& name)
{
    CScriptManager* scripts = CScriptManager::Instance();
    lua_State* L = scripts->GetState();
    ScriptStackGuard keepDepth(L);
    return scripts->PushGlobal(name) && lua_type(L, -1) == LUA_TFUNCTION;
}

}  // namespace

CConsole* CConsole::Instance()
{
    if (s_console)
        return s_console;

    CConsole* console = new CConsole;
    s_console = console;
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    if (engine && engine->GetEntityManager())
        engine->GetEntityManager()->RegisterEntity(console);
    console->SetZ(10000.0f);
    console->SetLayer(100.0f);
    console->Stop();
    console->SetVisible(false);
    CScriptManager::SetConsole([](const std::string& text) { PrintToConsole(text); }, [] { ShowConsole(); });

    CScriptManager* scripts = CScriptManager::Instance();
    GuardedScriptCall<void>("Console", [](lua_State* L) {
        luabind::registry(L)[kGlobalBeforeConsole] = luabind::rawget(luabind::globals(L), "Console");
    });
    scripts->SetGlobal("Console", console);
    scripts->CallFunction("RegisterConsoleCommands");
    return s_console;
}

CConsole::CConsole() : m_pal(palCreate(PAL_VERSION))
{
    SetName("app_console");
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    m_historyPath = (engine ? engine->GetDataFolder() : std::string()) + "ConsoleHistory.txt";
    m_history = LoadConsoleHistory(m_historyPath);
}

CConsole::~CConsole()
{
    SaveConsoleHistory(m_historyPath, m_history);
    if (s_console == this) {
        // Script errors after this reach the log only, and scripts no
        // longer find the deleted console: the name is the script class's
        // again, as before the console was made.
        s_console = nullptr;
        CScriptManager::SetConsole(nullptr, nullptr);
        GuardedScriptCall<void>("Console", [](lua_State* L) {
            luabind::object registry = luabind::registry(L);
            CScriptManager::Instance()->SetGlobal("Console", luabind::object(registry[kGlobalBeforeConsole]));
            registry[kGlobalBeforeConsole] = luabind::object();
        });
    }
    if (m_pal)
        m_pal->Release();
}

void CConsole::Update(float)
{
    if (!IsVisible() || !m_pal)
        return;
    palInputEvent event;
    while (m_pal->Input_GetEvent(&event))
        HandleInputEvent(event);
}

void CConsole::HandleInputEvent(const palInputEvent& event)
{
    if (event.type != INPUT_KEYDOWN)
        return;
    if (!HandleSpecialKey(event))
        HandleCharacter(event.chr);
}

bool CConsole::HandleSpecialKey(const palInputEvent& event)
{
    const bool ctrl = (event.flags & PALINP_CTRL) != 0;
    switch (event.key) {
    case kKeyTab:
        Complete();
        return true;
    case kKeyUp:
        if (ctrl)
            ChangeHeight(-FontLineHeight());
        else
            RecallPrevious();
        return true;
    case kKeyDown:
        if (ctrl)
            ChangeHeight(FontLineHeight());
        else
            RecallNext();
        return true;
    case kKeyV:
        if (!ctrl)
            return false;
        Paste();
        return true;
    case kKeyConsole:
        return true;
    }
    return false;
}

void CConsole::HandleCharacter(int chr)
{
    if (chr == kCharBackspace) {
        EraseLastCharacter(m_inputLine);
        m_typedText = m_inputLine;
    } else if (chr == kCharEnter) {
        ProcessCommand(TrimmedInCLocale(m_inputLine));
        m_inputLine.clear();
        m_typedText.clear();
    } else if (chr >= 32 && chr <= 125) {
        m_inputLine += static_cast<char>(chr);
        m_typedText = m_inputLine;
    }
}

void CConsole::RecallPrevious()
{
    if (m_history.index == 0)
        return;
    --m_history.index;
    m_inputLine = m_history.entries[m_history.index];
}

void CConsole::RecallNext()
{
    const std::uint32_t count = static_cast<std::uint32_t>(m_history.entries.size());
    ++m_history.index;
    if (m_history.index >= count) {
        m_history.index = count;
        m_inputLine.clear();
    } else {
        m_inputLine = m_history.entries[m_history.index];
    }
}

void CConsole::ChangeHeight(float lineHeightChange)
{
    // The height is a pixel count: it stops at 0 rather than wrapping.
    const float height = static_cast<float>(m_height) + lineHeightChange;
    m_height = height > 0.0f ? static_cast<std::uint32_t>(height) : 0;
}

void CConsole::Complete()
{
    if (m_inputLine.empty())
        return;
    std::vector<std::string> matches;
    for (const std::string& command : m_commands)
        if (StartsWith(command, m_typedText))
            matches.push_back(command);

    if (!matches.empty()) {
        const std::string firstWord = m_inputLine.substr(0, m_inputLine.find(' '));
        std::size_t chosen = 0;
        for (std::size_t i = 0; i < matches.size(); ++i)
            if (matches[i] == firstWord)
                chosen = (i + 1) % matches.size();
        m_inputLine = matches[chosen] + " ";
        return;
    }
    if (IsScriptFunction("GetAutocompletion"))
        m_inputLine = CallScriptFunction<std::string>(CScriptManager::Instance(), "GetAutocompletion", this,
                                                      m_typedText, m_inputLine);
}

void CConsole::Paste()
{
    std::string text;
    if (host::GetClipboardText(text))
        m_inputLine += text;
}

void CConsole::Print(const std::string& text)
{
    m_outputLines.push_front(text);
    if (m_outputLines.size() > kMaxOutputLines)
        m_outputLines.pop_back();
}

bool CConsole::ProcessCommand(const std::string& line)
{
    if (m_blocked) {
        if (line != "y")
            return false;
        m_blocked = false;
        return true;
    }
    if (line.empty())
        return false;
    if (m_history.entries.empty() || m_history.entries.back() != line)
        m_history.entries.push_back(line);
    m_history.index = static_cast<std::uint32_t>(m_history.entries.size());

    const std::string result =
        CallScriptFunction<std::string>(CScriptManager::Instance(), "ProcessConsoleCommand", this, line);
    if (!result.empty())
        Print(result);
    return true;
}

void CConsole::RegisterCommand(const std::string& name)
{
    for (const std::string& command : m_commands)
        if (command == name)
            return;
    m_commands.push_back(name);
}

void CConsole::ClearHistory()
{
    m_history.entries.clear();
    m_history.index = 0;
}

bool CConsole::RunFile(const std::string& path)
{
    auto failed = [this](int error) {
        Print(std::string("Error: ") + std::strerror(error) + "\n");
        return false;
    };
    std::FILE* file = std::fopen(host::ResolvePath(path).c_str(), "rb");
    if (!file)
        return failed(errno);
    std::string text;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, read);
    // A folder opens for reading here but cannot be read: that, like any
    // read that fails, is an error and runs nothing.
    const int readError = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    if (readError)
        return failed(readError);

    text = host::FromCrLf(text);
    for (std::string::size_type start = 0; start < text.size();) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] != ';')
            ProcessCommand(line);
        start = end + 1;
    }
    return true;
}

void CConsole::BlockExecution()
{
    lua_State* L = CScriptManager::Instance()->GetState();
    lua_Debug frame;
    std::string source;
    int line = 0;
    if (lua_getstack(L, 1, &frame) && lua_getinfo(L, "Sl", &frame)) {
        source = frame.source ? frame.source : "";
        line = frame.currentline;
    }
    Print("Script execution blocked at " + source + " line: " + std::to_string(line) + ". Continue?");

    m_blocked = true;
    SetVisible(true);
    Go();
    if (!m_pal)
        return;
    // A hidden console takes no input, so the question could never be
    // answered: it is shown while the script waits.
    const bool wasHidden = IsHidden();
    if (wasHidden)
        Show();

    // Each block keeps the callback it replaced and puts it back itself: a
    // block opened from inside another (by a completion script) gives back
    // the blocked loop's callback, and only the outer one the game's.
    const palCallback replaced = m_pal->System_GetStateFunc(PAL_FRAMEFUNC);
    m_pal->System_SetStateFunc(PAL_FRAMEFUNC, &CConsole::BlockedFrameFunc);
    m_pal->System_Start();
    m_pal->System_SetStateFunc(PAL_FRAMEFUNC, replaced);
    // The nested loop may also end without an answer (the window went, or
    // the loop could not run): the script goes on all the same.
    m_blocked = false;
    if (wasHidden)
        Hide();
}

bool CConsole::BlockedFrameFunc()
{
    CConsole* console = s_console;
    if (!console || !console->m_pal)
        return true;
    console->Update(console->m_pal->Timer_GetDelta());
    return !console->m_blocked;
}

void CConsole::Render()
{
    const CResourceManager::FontPointer fontPointer = CResourceManager::Instance()->GetFont(kFontName, true);
    palFont* font = fontPointer.GetValue();
    if (!font)
        return;
    const float lineHeight = font->height;
    DrawConsoleBackground(0.0f, 0.0f, 1024.0f, static_cast<float>(m_height) + lineHeight);

    const float savedScale = font->scale;
    const uint32_t savedColour = font->colour;
    const float left = GetX() + 10.0f;
    const float inputTop = GetY() + static_cast<float>(m_height);

    font->colour = 0xFF00CC00;
    font->scale = 0.7f;
    int row = 1;
    for (const std::string& line : m_outputLines)
        font->printf(left, inputTop - lineHeight * 0.7f * static_cast<float>(row++), 0, "%s", line.c_str());

    font->colour = 0xFFFFFFFF;
    font->scale = 0.9f;
    font->printf(left, inputTop, 0, "> %s_", m_inputLine.c_str());

    font->scale = savedScale;
    font->colour = savedColour;
}

float CConsole::FontLineHeight() const
{
    const CResourceManager::FontPointer fontPointer = CResourceManager::Instance()->GetFont(kFontName, true);
    const palFont* font = fontPointer.GetValue();
    return font ? font->height : 0.0f;
}

void PrintToConsole(const std::string& text)
{
    if (CConsole* console = CConsole::Instance())
        console->Print(text);
}

void ShowConsole()
{
    if (CConsole* console = CConsole::Instance()) {
        console->SetVisible(true);
        console->Go();
    }
}

}  // namespace Norvane
