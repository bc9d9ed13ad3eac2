// The developer console on the real script host, entity manager and, where
// input must arrive through the platform layer, a real window under SDL's
// offscreen driver.
#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPage.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "host/Clipboard.h"
#include "host/FileSystem.h"
#include "host/UserFile.h"
#include "host/Window.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "host/GfxDevice.h"
#include "platform/Font.h"
#include "platform/PAL.h"
#include "platform/PAL_Impl.h"
#include "support/CountOf.h"
#include "support/EntityTestSupport.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"
#include "support/SdlEvents.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"

#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane;
using testsupport::InPlace;

class ConsoleEngine : public testsupport::TestEngine {
public:
    explicit ConsoleEngine(const std::string& dataFolder) { m_dataFolder = dataFolder; }
};

// Scripts as a game provides them: entered lines run as script text and
// are recorded in "entered"; "say <text>" answers with the text.
const char* const kGameScripts = R"(
entered = {}
completions = {}
function RegisterConsoleCommands()
    Console:RegisterCommand("abc")
    Console:RegisterCommand("abd")
    Console:RegisterCommand("xyz")
    Console:RegisterCommand("abc")
end
function ProcessConsoleCommand(console, line)
    table.insert(entered, line)
    local said = string.match(line, "^say (.*)$")
    if said then return said end
    local chunk = loadstring(line)
    if chunk then chunk() end
    return ""
end
)";

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CScriptManager::Instance()->DoString(kGameScripts);
        Start();
    }

    void TearDown() override { Stop(); }

    // A run of the engine with its console, as at a program start.
    void Start()
    {
        engine.reset(new ConsoleEngine(folder.Path() + "/"));
        console = CConsole::Instance();
        ASSERT_NE(nullptr, console);
        console->SetVisible(true);
        console->Go();
    }

    // The engine's end: the entity manager deletes the console.
    void Stop()
    {
        engine->Manager().Update(0.0f);  // admits the console
        engine.reset();
    }

    static palInputEvent KeyDown(int key, int chr, int flags = 0)
    {
        palInputEvent event = {};
        event.type = INPUT_KEYDOWN;
        event.key = key;
        event.chr = chr;
        event.flags = flags;
        return event;
    }

    void Type(const std::string& text)
    {
        for (char c : text)
            console->HandleInputEvent(KeyDown(std::toupper(static_cast<unsigned char>(c)), c));
    }
    void Press(int key, int flags = 0) { console->HandleInputEvent(KeyDown(key, 0, flags)); }
    void Enter() { console->HandleInputEvent(KeyDown(13, 13)); }
    void EnterLine(const std::string& text)
    {
        Type(text);
        Enter();
    }

    std::vector<std::string> Entered()
    {
        lua_State* L = CScriptManager::Instance()->GetState();
        std::vector<std::string> lines;
        lua_getglobal(L, "entered");
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lines.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return lines;
    }

    std::string GlobalText(const char* name)
    {
        lua_State* L = CScriptManager::Instance()->GetState();
        lua_getglobal(L, name);
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not text>";
        lua_pop(L, 1);
        return text;
    }

    TempDir folder;
    testsupport::LogInTempFolder log;
    std::unique_ptr<ConsoleEngine> engine;
    CConsole* console = nullptr;
};

TEST_F(ConsoleTest, IsMadePausedAndUnseenWithTheScriptsCommands)
{
    Stop();
    engine.reset(new ConsoleEngine(folder.Path() + "/"));
    console = CConsole::Instance();
    EXPECT_EQ(console, CConsole::Instance());
    EXPECT_FALSE(console->IsVisible());
    EXPECT_TRUE(console->IsPaused());
    EXPECT_EQ("app_console", console->GetName());
    EXPECT_EQ(100.0f, console->GetLayer());
    EXPECT_EQ(10000.0f, console->GetZ());
    EXPECT_EQ((std::vector<std::string>{"abc", "abd", "xyz"}), console->GetCommands());

    // The script global and the methods scripts use.
    CScriptManager::Instance()->DoString(
        "Console:SetHeight(300) seen = tostring(Console:IsVisible()) .. ' ' .. Console:ElapsedTime()");
    EXPECT_EQ("false 0", GlobalText("seen"));
    EXPECT_EQ(300u, console->GetHeight());
}

// The global "Console" names the script class until a console takes it, and
// names it again once that console is gone; the script state outlives every
// console of the program.
TEST_F(ConsoleTest, TheGlobalNamesTheScriptClassAgainOnceTheConsoleIsGone)
{
    lua_State* L = CScriptManager::Instance()->GetState();
    const void* consoleClass =
        luabind::detail::class_registry::get_registry(L)->find_class(luabind::type_id(typeid(CConsole)));
    ASSERT_NE(nullptr, consoleClass);
    auto global = [L] {
        lua_getglobal(L, "Console");
        const void* value = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return value;
    };
    for (int run = 0; run < 2; ++run) {
        Stop();
        EXPECT_EQ(consoleClass, global()) << "after console " << run;
        Start();
        EXPECT_NE(consoleClass, global());
        CScriptManager::Instance()->DoString("Console:Log('run')");
        ASSERT_FALSE(console->GetOutputLines().empty());
        EXPECT_EQ("run", console->GetOutputLines().front());
    }
}

TEST_F(ConsoleTest, TypedLineRunsAsScriptTextAndItsAnswerIsPrinted)
{
    EnterLine("typed_result = 6 * 7");
    EXPECT_EQ("42", GlobalText("typed_result"));
    EXPECT_TRUE(console->GetOutputLines().empty());  // empty answers print nothing

    EnterLine("say hello there");
    ASSERT_FALSE(console->GetOutputLines().empty());
    EXPECT_EQ("hello there", console->GetOutputLines().front());
    EXPECT_EQ("", console->GetInputLine());
    EXPECT_EQ("", console->GetTypedText());
    EXPECT_EQ((std::vector<std::string>{"typed_result = 6 * 7", "say hello there"}), Entered());

    // Scripts print through their global.
    CScriptManager::Instance()->DoString("Console:Log('from script')");
    EXPECT_EQ("from script", console->GetOutputLines().front());
}

TEST_F(ConsoleTest, HistoryRecordsEnteredLinesOnceInARow)
{
    struct Case {
        std::vector<std::string> typed;
        std::vector<std::string> history;
        std::size_t scriptCalls;
    };
    const Case cases[] = {
        {{"a", "a"}, {"a"}, 2},
        {{"a", "b", "a"}, {"a", "b", "a"}, 3},
        {{"   ", "\t"}, {}, 0},  // trimmed to nothing: not recorded, not run
        {{"  x  ", "x"}, {"x"}, 2},  // trimmed before recording
    };
    for (const Case& c : cases) {
        console->ClearHistory();
        CScriptManager::Instance()->DoString("entered = {}");
        for (const std::string& line : c.typed)
            EnterLine(line);
        EXPECT_EQ(c.history, console->GetHistory());
        EXPECT_EQ(c.history.size(), console->GetHistoryIndex());
        EXPECT_EQ(c.scriptCalls, Entered().size());
    }
}

TEST_F(ConsoleTest, UpAndDownWalkTheHistory)
{
    Press(38);  // nothing recorded yet: nothing happens
    EXPECT_EQ(0u, console->GetHistoryIndex());
    EXPECT_EQ("", console->GetInputLine());

    EnterLine("one");
    EnterLine("two");
    Press(38);
    EXPECT_EQ("two", console->GetInputLine());
    Press(38);
    EXPECT_EQ("one", console->GetInputLine());
    Press(38);  // at the oldest already
    EXPECT_EQ("one", console->GetInputLine());
    EXPECT_EQ(0u, console->GetHistoryIndex());
    Press(40);
    EXPECT_EQ("two", console->GetInputLine());
    Press(40);  // past the newest: empty line, index at the count
    EXPECT_EQ("", console->GetInputLine());
    Press(40);
    EXPECT_EQ(2u, console->GetHistoryIndex());
    EXPECT_EQ("", console->GetTypedText());  // recalling is not typing
}

TEST_F(ConsoleTest, TabCyclesThroughTheCommandsThatBeginWithTheTypedText)
{
    Type("ab");
    const char* expected[] = {"abc ", "abd ", "abc "};
    for (const char* line : expected) {
        Press(9);
        EXPECT_EQ(line, console->GetInputLine());
        EXPECT_EQ("ab", console->GetTypedText());
    }

    // A recalled line with nothing typed since the Enter: every command in
    // turn, starting after the recalled one.
    Enter();
    Press(38);
    EXPECT_EQ("abc", console->GetInputLine());
    const char* all[] = {"abd ", "xyz ", "abc ", "abd "};
    for (const char* line : all) {
        Press(9);
        EXPECT_EQ(line, console->GetInputLine());
    }
}

TEST_F(ConsoleTest, TabWithoutAMatchingCommandAsksTheScript)
{
    Press(9);  // an empty line completes nothing
    EXPECT_EQ("", console->GetInputLine());

    Type("q");
    Press(9);  // no script completion: unchanged
    EXPECT_EQ("q", console->GetInputLine());

    CScriptManager::Instance()->DoString(
        "function GetAutocompletion(console, typed, line) return 'quit(' .. typed .. '|' .. line .. ')' end");
    Press(9);
    EXPECT_EQ("quit(q|q)", console->GetInputLine());

    CScriptManager::Instance()->DoString("function GetAutocompletion() return 5 end");
    Press(9);
    EXPECT_EQ("", console->GetInputLine());  // not text: emptied
    CScriptManager::Instance()->DoString("GetAutocompletion = nil");
}

TEST_F(ConsoleTest, OnlyPrintableCharactersUpToTheClosingBraceCanBeTyped)
{
    const int ignored[] = {'~', 127, 0xE9, 7, 0};
    for (int chr : ignored)
        console->HandleInputEvent(KeyDown(65, chr));
    console->HandleInputEvent(KeyDown(192, '`'));  // the console key is consumed
    EXPECT_EQ("", console->GetInputLine());

    Type("{v}");
    console->HandleInputEvent(KeyDown(86, 'v'));  // V without Ctrl types
    EXPECT_EQ("{v}v", console->GetInputLine());
    console->HandleInputEvent(KeyDown(8, 8));
    EXPECT_EQ("{v}", console->GetInputLine());
    EXPECT_EQ("{v}", console->GetTypedText());

    // Key-up and mouse events are no input.
    palInputEvent up = KeyDown(65, 'a');
    up.type = INPUT_KEYUP;
    console->HandleInputEvent(up);
    EXPECT_EQ("{v}", console->GetInputLine());
}

TEST_F(ConsoleTest, CtrlVAppendsTheClipboardTextAsItIs)
{
    ASSERT_TRUE(host::Window::InitVideo());
    const std::string pasted = "print('~\xC3\xA9')\nnext";
    ASSERT_TRUE(host::SetClipboardText(pasted));
    Type("x=");
    Press(86, PALINP_CTRL);
    EXPECT_EQ("x=" + pasted, console->GetInputLine());
    EXPECT_EQ("x=", console->GetTypedText());

    // Backspace takes the pasted text back by whole characters.
    for (int i = 0; i < 8; ++i)
        console->HandleInputEvent(KeyDown(8, 8));
    EXPECT_EQ("x=print('~", console->GetInputLine());
}

TEST_F(ConsoleTest, TheTwentySixthOutputLinePushesOutTheOldest)
{
    for (int i = 1; i <= 26; ++i)
        console->Print("line " + std::to_string(i));
    ASSERT_EQ(25u, console->GetOutputLines().size());
    EXPECT_EQ("line 26", console->GetOutputLines().front());
    EXPECT_EQ("line 2", console->GetOutputLines().back());
}

TEST_F(ConsoleTest, HistoryAndRecallPositionSurviveARestart)
{
    EnterLine("first");
    EnterLine("second");
    EnterLine("third");
    Press(38);
    Press(38);  // "second" recalled: index 1
    Stop();

    std::string written;
    ASSERT_TRUE(host::ReadFile(folder.Path() + "/ConsoleHistory.txt", written));
    EXPECT_EQ("1\r\nfirst\r\nsecond\r\nthird\r\n", written);

    Start();
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), console->GetHistory());
    EXPECT_EQ(1u, console->GetHistoryIndex());
    Press(38);
    EXPECT_EQ("first", console->GetInputLine());

    // Cleared history is written at the next end.
    console->ClearHistory();
    Stop();
    ASSERT_TRUE(host::ReadFile(folder.Path() + "/ConsoleHistory.txt", written));
    EXPECT_EQ("0\r\n", written);
    Start();
}

TEST_F(ConsoleTest, HistoryFilesOfOtherFormsLoadSafely)
{
    struct Case {
        const char* text;
        std::vector<std::string> history;
        unsigned index;
    };
    const Case cases[] = {
        {"2\nab\ncd\n", {"ab", "cd"}, 2},       // LF only
        {"9\r\nonly\r\n", {"only"}, 1},         // index past the end: brought back
        {"not a number\r\nx\r\n", {}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        Stop();
        ASSERT_TRUE(host::WriteFileAtomic(folder.Path() + "/ConsoleHistory.txt", c.text));
        Start();
        EXPECT_EQ(c.history, console->GetHistory()) << c.text;
        EXPECT_EQ(c.index, console->GetHistoryIndex()) << c.text;
        Press(38);  // never outside the history
        Press(38);
    }
}

// Whatever stands in the history file's place: a file the console can read
// (also through a link) gives its history, and the end writes the history
// where the link leads, so the link stays. Anything else is named in one
// Error row and left as it is, and reading it never waits; a file past the
// bound is set aside and a new one written.
TEST_F(ConsoleTest, TheHistoryFileIsReadOnlyAsAFileAndNeverLostOrWrittenOver)
{
    const std::string saved = "1\r\nfirst\r\nsecond\r\n";
    const std::string pastBound = saved + std::string(host::kUserFileBound, 'x');
    const char* const leadsNowhere = "cannot be read: it is a link that leads nowhere or loops; the console starts";
    const struct {
        const char* name;
        InPlace kind;
        const std::string& text;
        const char* row;  // the row's text after the file's name; nullptr: no row
    } cases[] = {
        {"a working link", InPlace::WorkingLink, saved, nullptr},
        {"a link that leads nowhere", InPlace::LinkToNowhere, saved, leadsNowhere},
        {"a link that loops", InPlace::LinkLoop, saved, leadsNowhere},
        {"a folder", InPlace::Folder, saved, "cannot be read: a folder stands in its place; the console starts"},
        {"a pipe", InPlace::Pipe, saved,
         "cannot be read: it is a named pipe, a device or a socket, not a file; the console starts"},
        {"no read permission", InPlace::NoPermission, saved, "cannot be read: permission denied; the console starts"},
        {"past the bound", InPlace::File, pastBound, "is larger than 16 MB; set aside as "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        TempDir place;
        const std::string logPath = place.Path() + "/Log.html";
        CLog::Instance().Open(logPath);
        const std::string file = place.Path() + "/ConsoleHistory.txt";
        const std::string linked = place.Path() + "/kept/history.txt";
        PutInPlace(c.kind, file, c.text, linked);
        const bool ran = ReadInPlace(c.kind, file, [&] {
            engine.reset(new ConsoleEngine(place.Path() + "/"));
            console = CConsole::Instance();
            const std::vector<std::string> history = {"first", "second"};
            EXPECT_EQ(c.row ? std::vector<std::string>() : history, console->GetHistory());
            EnterLine("third");
            Stop();
        });
        if (!ran) {
            std::cout << "skipped \"" << c.name << "\": " << testsupport::Unprivileged::WhyNot() << "\n";
            Start();
            continue;
        }
        const std::string page = host::FromCrLf(FileContents(logPath));
        const std::string level = c.kind == InPlace::File ? LOG_LEVEL_WARNING : LOG_LEVEL_ERROR;
        EXPECT_EQ(c.row ? 1 : 0, CountOf(page, file + " ")) << page;
        if (c.row)
            EXPECT_EQ(1, CountOf(page, level + file + " " + c.row)) << page;

        if (c.kind == InPlace::File) {
            EXPECT_TRUE(FileContents(file + ".corrupt-1") == pastBound) << "the file set aside changed";
            EXPECT_EQ("1\r\nthird\r\n", FileContents(file));
        } else {
            EXPECT_TRUE(StillInPlace(c.kind, file, c.text, linked));
        }
        if (c.kind == InPlace::WorkingLink)
            EXPECT_EQ("3\r\nfirst\r\nsecond\r\nthird\r\n", FileContents(linked));
        Start();
    }
}

TEST_F(ConsoleTest, RunFileFeedsCommandsAndSkipsCommentsAndEmptyLines)
{
    const std::string file = folder.Put("commands.txt", "; a comment\r\n\r\nsay one\r\n  say two\r\n");
    EXPECT_TRUE(console->RunFile(file));
    EXPECT_EQ((std::vector<std::string>{"say one", "  say two"}), Entered());

    // A file that cannot be opened, or a folder that cannot be read: the
    // error's text, false, and nothing run.
    folder.Put("commands.d/inside.txt", "say no");
    struct Case {
        std::string path;
        const char* printed;
    };
    for (const Case& c : {Case{folder.Path() + "/missing.txt", "Error: No such file or directory\n"},
                          Case{folder.Path() + "/commands.d", "Error: Is a directory\n"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(console->RunFile(c.path));
        EXPECT_EQ(c.printed, console->GetOutputLines().front());
        EXPECT_EQ(2u, Entered().size());
    }

    CScriptManager::Instance()->DoString("ran = Console:RunFile('" + file + "')");
    EXPECT_EQ(4u, Entered().size());
}

TEST_F(ConsoleTest, ScriptErrorsArePrintedAndShowTheConsole)
{
    console->SetVisible(false);
    console->Stop();
    CScriptManager::Instance()->DoString("error('broken here')");
    EXPECT_TRUE(console->IsVisible());
    EXPECT_FALSE(console->IsPaused());
    ASSERT_FALSE(console->GetOutputLines().empty());
    EXPECT_NE(std::string::npos, console->GetOutputLines().front().find("broken here"));
}

// The console on a real window: keys come through SDL's queue and the
// platform layer, and it draws with the cache's built-in font.
class ConsoleOnWindowTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        pal = testsupport::SharedStartedPal();
        ASSERT_NE(nullptr, pal);
        pal->System_SetStateFunc(PAL_FRAMEFUNC, &OuterFrame);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ConsoleTest::SetUp();
    }

    static void TypeKeys(const std::string& text)
    {
        using namespace sdl_events;
        for (char c : text) {
            const std::string typed(1, c);
            if (c == ' ')
                PushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, " ");
            else if (c >= 'A' && c <= 'Z')
                PushKey(true, SDLK_a + (c - 'A'), SDL_Scancode(SDL_SCANCODE_A + (c - 'A')), KMOD_LSHIFT,
                        typed.c_str());
            else
                PushKey(true, SDLK_a + (c - 'a'), SDL_Scancode(SDL_SCANCODE_A + (c - 'a')), KMOD_NONE,
                        typed.c_str());
        }
        PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    }

    static bool OuterFrame() { return true; }
    static bool UpdateConsoleOnce()
    {
        CConsole::Instance()->Update(0.01f);
        return true;
    }

    PAL* pal = nullptr;
};

TEST_F(ConsoleOnWindowTest, BlockedScriptGoesOnWhenYIsEntered)
{
    console->SetVisible(false);
    console->Hide();  // as the game leaves it
    TypeKeys("Y");
    TypeKeys("n");
    TypeKeys(" y ");
    CScriptManager::Instance()->DoString("before_block = 1\nConsole:BlockExecution()\nafter_block = 'went on'");

    EXPECT_EQ("went on", GlobalText("after_block"));
    EXPECT_FALSE(console->IsBlocked());
    EXPECT_EQ(&OuterFrame, pal->System_GetStateFunc(PAL_FRAMEFUNC));
    EXPECT_TRUE(console->IsHidden());
    EXPECT_TRUE(console->GetHistory().empty());  // answers are not recorded
    EXPECT_TRUE(Entered().empty());
    const std::string question = console->GetOutputLines().front();
    EXPECT_EQ(0u, question.find("Script execution blocked at before_block = 1"));
    EXPECT_NE(std::string::npos, question.find(" line: 2. Continue?"));
}

// A completion script that blocks while a script is already blocked: one
// "y" answers both, and the game's frame callback comes back.
TEST_F(ConsoleOnWindowTest, ABlockOpenedWhileBlockedGivesBackTheGamesFrameCallback)
{
    using namespace sdl_events;
    CScriptManager::Instance()->DoString(
        "function GetAutocompletion(console, typed, line) Console:BlockExecution() completed = 'yes' return line end");
    // "q" matches no command: Tab asks the script, which blocks again. The
    // line "q" is not an answer and goes; "y" answers.
    PushKey(true, SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, "q");
    PushKey(true, SDLK_TAB, SDL_SCANCODE_TAB);
    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    TypeKeys("y");
    CScriptManager::Instance()->DoString("Console:BlockExecution()\nafter_block = 'went on'");

    EXPECT_EQ("yes", GlobalText("completed"));
    EXPECT_EQ("went on", GlobalText("after_block"));
    EXPECT_FALSE(console->IsBlocked());
    EXPECT_EQ(&OuterFrame, pal->System_GetStateFunc(PAL_FRAMEFUNC));
    // Left defined, the blocking completion would wait for an answer in the
    // next test that presses Tab.
    CScriptManager::Instance()->DoString("GetAutocompletion, completed = nil");
}

TEST_F(ConsoleOnWindowTest, TypedLinesReachTheScriptsThroughTheEventQueue)
{
    TypeKeys("say hi");
    pal->System_SetStateFunc(PAL_FRAMEFUNC, &UpdateConsoleOnce);
    pal->System_Start();
    EXPECT_EQ((std::vector<std::string>{"say hi"}), Entered());
    EXPECT_EQ("hi", console->GetOutputLines().front());
}

TEST_F(ConsoleOnWindowTest, InputMethodTextReachesTheLineAndCharactersBeyondTheBraceDoNot)
{
    using namespace sdl_events;
    PushText("say h");
    PushKey(true, 0x416, SDL_SCANCODE_SEMICOLON, KMOD_NONE, "\xD0\x96");
    PushText("\xC3\xA9i");
    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    pal->System_SetStateFunc(PAL_FRAMEFUNC, &UpdateConsoleOnce);
    pal->System_Start();
    EXPECT_EQ((std::vector<std::string>{"say hi"}), Entered());
}

TEST_F(ConsoleOnWindowTest, CtrlUpAndDownChangeTheHeightByALineOfTheFont)
{
    const CResourceManager::FontPointer font = CResourceManager::Instance()->GetFont("SystemFont");
    ASSERT_NE(nullptr, font.GetValue());
    const float line = font.GetValue()->height;
    ASSERT_GT(line, 0.0f);

    Press(40, PALINP_CTRL);
    EXPECT_EQ(static_cast<std::uint32_t>(100.0f + line), console->GetHeight());
    Press(38, PALINP_CTRL);
    Press(38, PALINP_CTRL);
    EXPECT_EQ(static_cast<std::uint32_t>(100.0f - line), console->GetHeight());
    EXPECT_EQ("", console->GetInputLine());  // no recall with Ctrl

    console->SetHeight(1);
    Press(38, PALINP_CTRL);  // stops at the top, never wraps
    EXPECT_EQ(0u, console->GetHeight());
}

TEST_F(ConsoleOnWindowTest, DrawsItsBackgroundOutputAndInputLine)
{
    const float line = CResourceManager::Instance()->GetFont("SystemFont").GetValue()->height;
    console->SetHeight(24);
    console->Print("OOOO");
    Type("WWWW");

    const uint32_t clear = 0xFF808080;
    ASSERT_TRUE(pal->Gfx_BeginScene());
    pal->Gfx_Clear(clear);
    console->Render();
    pal->Gfx_EndScene();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(static_cast<PAL_Impl*>(pal)->GetDevice()->ReadBackBuffer(pixels, w, h));
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; };
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };

    // Background: 0xAA00000F blended over the clear colour, down to the
    // input line's bottom; below it the clear colour.
    const uint32_t background = at(w - 1, 0);
    EXPECT_NEAR(0x80 * 0x55 / 0xFF, channel(background, 16), 2);
    EXPECT_NEAR(0x80 * 0x55 / 0xFF + 0x0F * 0xAA / 0xFF, channel(background, 0), 2);
    const int bottom = int(24 + line);
    if (bottom + 1 < h)
        EXPECT_EQ(clear, at(w - 1, bottom + 1) | 0xFF000000u);

    // Green output text above the input line, white input text on it.
    int green = 0, white = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < w; ++x)
            green += channel(at(x, y), 8) > channel(at(x, y), 16) + 60;
    for (int y = 24; y < std::min(h, bottom); ++y)
        for (int x = 0; x < w; ++x)
            white += channel(at(x, y), 16) > 0xC0 && channel(at(x, y), 8) > 0xC0;
    EXPECT_GT(green, 0);
    EXPECT_GT(white, 0);
    // The font is left as it was found.
    EXPECT_EQ(1.0f, CResourceManager::Instance()->GetFont("SystemFont").GetValue()->scale);
}

}  // namespace
