/*
 * Tests how CScriptManager reports script failures. Each test runs script text through DoString,
 * DoFile, CallFunction or CallScriptFunction, then checks the lines sent to the console and the
 * error rows in the HTML log, which ErrorRows reads back from disk. The fixture opens a fresh log
 * in a temporary folder for every test and installs a hand-moved clock, which governs when
 * repeated errors are counted. It binds TestGreeter, TestGreetThrough and TestRunNested once per
 * process, because the Lua state outlives each fixture. It records the Lua stack depth, which
 * TearDown requires to be unchanged after every test.
 */
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPage.h"
#include "Norvane/Core/Script/ScriptManager.h"

#include "host/Clock.h"
#include "host/FileSystem.h"
#include "host/FileBounds.h"
#include "support/FileInPlace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace Norvane;

// A bound base class with a virtual that Lua classes may override.
struct Greeter {
    virtual ~Greeter() = default;
    // This is the default that a Lua class may override; TestGreeter objects made in Lua without
    // an override run this.
    virtual std::string Greet(const std::string& name) { return "hello " + name; }
};

// luabind dispatches through this wrapper: Greet forwards to whatever Greet the Lua object holds.
// DefaultGreet is the fallback registered with def. It calls Greeter::Greet qualified, so it
// cannot loop back into the wrapper.
struct GreeterWrapper : Greeter, luabind::wrap_base {
    std::string Greet(const std::string& name) override { return call<std::string>("Greet", name); }
    static std::string DefaultGreet(Greeter* self, const std::string& name) { return self->Greeter::Greet(name); }
};

// This is a C++ caller that knows only Greeter. The virtual call reaches a Lua override through
// GreeterWrapper, as LuaClassOverridesVirtualOfBoundClass shows.
std::string GreetThrough(Greeter& greeter, const std::string& name)
{
    return greeter.Greet(name);
}

// A clock that moves only when the test moves it: a machine that stalls
// mid-burst must not end the burst.
struct HandClock : host::Clock {
    uint32_t Milliseconds() override { return now; }
    // Sleep advances the hand clock instead of waiting, so the clock moves only by Sleep or by a
    // test writing now.
    void Sleep(uint32_t milliseconds) override { now += milliseconds; }
    uint32_t now = 0;
};

// Runs script text from inside a bound function, whose first argument is that text.
void RunNested(const std::string& text)
{
    // This reenters DoString while an outer DoString is still running. A failure here is reported
    // with the nested text and the outer traceback, as the NestedTextWithOtherTraceback case
    // expects.
    CScriptManager::Instance()->DoString(text);
}

class ScriptManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ErrorRows reads this file, so each test sees only the rows written since its own SetUp.
        CLog::Instance().Open(folder.Path() + "/Log.html");
        CScriptManager::ForgetReportedErrors();
        // The pointer to this fixture's clock is cleared in TearDown, before the clock is
        // destroyed.
        CScriptManager::SetErrorClock(&clock);
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); },
                                   [this] { ++consoleShown; });
        // A static flag limits binding to the first fixture, because the classes go into the
        // shared state that every later test reuses.
        static bool bound = false;
        if (!bound) {
            bound = true;
            luabind::module(scripts->GetState())[
                luabind::class_<Greeter, GreeterWrapper>("TestGreeter")
                    .def(luabind::constructor<>())
                    .def("Greet", &Greeter::Greet, &GreeterWrapper::DefaultGreet),
                luabind::def("TestGreetThrough", &GreetThrough),
                luabind::def("TestRunNested", &RunNested)
            ];
        }
        // The depth is taken after binding, so stack use by the registration is not counted
        // against the test.
        depth = lua_gettop(scripts->GetState());
    }

    void TearDown() override
    {
        CScriptManager::SetConsole(nullptr, nullptr);
        CScriptManager::SetErrorClock(nullptr);
        EXPECT_EQ(depth, lua_gettop(scripts->GetState())) << "the stack depth changed";
    }

    // The messages of the error rows written to the log so far.
    std::vector<std::string> ErrorRows() const
    {
        std::string bytes;
        // The log is read back from disk each time, so each call sees every row written so far.
        host::ReadFile(folder.Path() + "/Log.html", bytes);
        // FromCrLf turns line ends into plain newlines, so the "\n" inside rowEnd matches.
        const std::string page = host::FromCrLf(bytes);
        const std::string level = LOG_LEVEL_ERROR;
        const std::string rowEnd = "\t</FONT></TD>\n</TR>";
        std::vector<std::string> rows;
        // Every occurrence of the error level text starts a row; its message runs from just after
        // that text up to rowEnd. If rowEnd is missing, find gives npos and substr takes the rest
        // of the page.
        for (auto at = page.find(level); at != std::string::npos; at = page.find(level, at + 1)) {
            const auto start = at + level.size();
            rows.push_back(page.substr(start, page.find(rowEnd, start) - start));
        }
        return rows;
    }

    TempDir folder;
    HandClock clock;
    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> console;
    int consoleShown = 0;
    int depth = 0;
};

struct ErrorCase {
    const char* name;
    const char* setup;   // script text run first, expected to succeed
    // The prefix picks the entry point in the test below; the text after the first colon is its
    // argument.
    const char* entry;   // "string:", "file:" or "call:" followed by the argument
    // When this is non-null, it is written to the named file before DoFile runs.
    const char* fileText;
    // This is how many console lines the failure must produce: one for call entries and two for
    // the others in this table.
    int consoleLines;
    const char* row;     // the exact log row
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScriptErrorRows : public ScriptManagerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrorRows, ReportOnConsoleAndExactLogRow)
{
    const ErrorCase& c = GetParam();
    scripts->DoString(c.setup);
    ASSERT_TRUE(console.empty()) << console.front();

    const std::string entry = c.entry;
    const std::string argument = entry.substr(entry.find(':') + 1);
    // rfind with position 0 is a starts-with test, for example "file:" matching
    // "file:Scripts/failing.lua".
    if (entry.rfind("string:", 0) == 0)
        scripts->DoString(argument);
    else if (entry.rfind("file:", 0) == 0) {
        // Named from the test's folder, as the game names its scripts from
        // its own: Lua shortens a long chunk name, so a row naming the
        // whole temporary folder would depend on that folder's length.
        if (c.fileText)
            folder.Put(argument, c.fileText);
        const std::filesystem::path previous = std::filesystem::current_path();
        // The relative name resolves against the temporary folder. The previous path is restored
        // right after, so later tests are unaffected.
        std::filesystem::current_path(folder.Path());
        scripts->DoFile(argument);
        std::filesystem::current_path(previous);
    } else
        scripts->CallFunction(argument);

    EXPECT_EQ(c.consoleLines, static_cast<int>(console.size()));
    // This requires the console's second callback to have run at least once.
    EXPECT_GE(consoleShown, 1);
    // Exactly one row is required, so setup text that also failed would show up here as an extra
    // row.
    EXPECT_EQ(std::vector<std::string>{c.row}, ErrorRows());
}

// The expected rows show the log's HTML escaping: quotes become &quot;, newlines become <br />,
// and labels are bold. RunTimeErrorInText begins with a newline, so Lua names the chunk [string
// "..."] from its empty first line. Level 0 in MultiLineMessage adds no position. In the nested
// case, the uppercase STACK TRACEBACK inside the script text is written as the bold lowercase
// label.
const ErrorCase kErrorCases[] = {
    {"SyntaxErrorInText", "", "string:syntax_case = = 1", nullptr, 2,
     "<strong>Lua error:</strong> [string &quot;syntax_case = = 1&quot;]:1: unexpected symbol near '='"},
    {"RunTimeErrorInText", "", "string:\nerror('text failed')", nullptr, 2,
     "<strong>Lua error:</strong> [string &quot;...&quot;]:2: text failed"},
    {"MultiLineMessage", "", "string:error('first\\nsecond', 0)", nullptr, 2,
     "<strong>Lua error:</strong> first<br />\nsecond"},
    {"NonTextErrorValue", "", "string:error({})", nullptr, 2,
     "<strong>Lua error:</strong> [string &quot;error({})&quot;]:1: (error object is a table value)"},
    {"MissingFile", "", "file:Scripts/missing.lua", nullptr, 2,
     "<strong>Lua error:</strong> cannot open Scripts/missing.lua: No such file or directory"},
    {"RunTimeErrorInFile", "", "file:Scripts/failing.lua", "local x = 1\nerror('file failed')\n", 2,
     "<strong>Lua error:</strong> Scripts/failing.lua:2: file failed"},
    {"ErrorInCalledFunction", "function CallCaseFails()\n  error('call failed')\nend", "call:CallCaseFails", nullptr,
     1,
     "<strong>Lua error:</strong> [string &quot;function CallCaseFails()...&quot;]:2: call failed<br />\n"
     "<strong>stack traceback:</strong><br />\n"
     "\t[C]: in function 'error'<br />\n"
     "\t[string &quot;function CallCaseFails()...&quot;]:2: in function &lt;[string "
     "&quot;function CallCaseFails()...&quot;]:1&gt;"},
    {"CallOfUndefinedName", "", "call:NoScriptDefinesThis", nullptr, 1,
     "<strong>Lua error:</strong> attempt to call a nil value<br />\n<strong>stack traceback:</strong>"},
    {"NestedTextWithOtherTraceback", "", "string:TestRunNested('nested_case = = 1 -- STACK TRACEBACK:')", nullptr,
     2,
     "<strong>Lua error:</strong> [string &quot;nested_case = = 1 -- <strong>stack traceback:</strong>&quot;]:1: "
     "unexpected symbol near '='<br />\n"
     "<strong>stack:</strong><br />\n"
     "nested_case = = 1 -- <strong>stack traceback:</strong><br />\n"
     "<strong>stack traceback:</strong><br />\n"
     "\t[string &quot;TestRunNested('nested_case = = 1 -- STACK T...&quot;]:1: in main chunk"},
};

// Each case is named by its name field, so gtest lists it as
// Entries/ScriptErrorRows.ReportOnConsoleAndExactLogRow/MissingFile.
INSTANTIATE_TEST_SUITE_P(Entries, ScriptErrorRows, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A script file that cannot be read is one script error naming it and why,
// at once: a pipe in its place must not stop the game.
TEST_F(ScriptManagerTest, AFileThatCannotBeReadIsOneErrorNamingIt)
{
    using testsupport::InPlace;
    const struct {
        InPlace state;
        const char* error;
    } rows[] = {
        {InPlace::Missing, "cannot open ${file}: No such file or directory"},
        {InPlace::NoPermission, "cannot open ${file}: Permission denied"},
        {InPlace::Folder, "cannot read ${file}: Is a directory"},
        {InPlace::Pipe, "cannot open ${file}: not a file but a named pipe, a device or a socket"},
        {InPlace::LinkToDevZero, "cannot open ${file}: not a file but a named pipe, a device or a socket"},
        {InPlace::PastBound, "cannot read ${file}: larger than a script may be"},
    };
    int number = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(testsupport::InPlaceName(row.state));
        // Numbering gives each row its own file, so one row's leftover state cannot affect the
        // next.
        const std::string file = folder.Path() + "/unreadable" + std::to_string(++number) + ".lua";
        testsupport::PutInPlace(row.state, file, testsupport::kDamagedBytes, "", host::kTextFileBound);
        const std::size_t before = ErrorRows().size();
        // When ReadInPlace returns false, the row is skipped and the reason is printed instead of
        // failing the test.
        if (!testsupport::ReadInPlace(row.state, file, [&] { scripts->DoFile(file); })) {
            std::cout << "skipped: " << testsupport::Unprivileged::WhyNot() << "\n";
            continue;
        }
        const std::vector<std::string> errors = ErrorRows();
        // The file must add exactly one row, comparing counts from before and after the read.
        ASSERT_EQ(before + 1, errors.size());
        // ${file} is replaced by the full path, so the expected message names the exact file that
        // was read.
        EXPECT_EQ("<strong>Lua error:</strong> " +
                      std::regex_replace(row.error, std::regex("\\$\\{file\\}"), file),
                  errors.back());
    }
}

// Lua's own dofile and loadfile read a script's file as the engine does:
// what cannot be read is refused at once (dofile raises, loadfile gives nil
// and the message, as Lua's own do), a good file runs or loads as before,
// compiled ones too, with or without a "#!" line before them.
TEST_F(ScriptManagerTest, LuasDoFileAndLoadFileRefuseWhatTheEngineRefuses)
{
    using testsupport::InPlace;
    const std::string source = "return ..., 'second'";
    // string.dump turns the compiled function into a string of bytes, so the same source can be
    // written as a compiled file.
    scripts->DoString("compiled = string.dump(loadstring(\"" + source + "\"))");
    const std::string compiled = luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["compiled"]);
    // The global is cleared, so the dump does not stay in the shared state for later tests.
    scripts->DoString("compiled = nil");
    const struct {
        const char* what;
        InPlace state;
        // text is a std::string because the compiled bytes are put in with their exact length, not
        // as a C string.
        std::string text;
        const char* error;  // empty for a good file, which returns its own name
    } rows[] = {
        {"script", InPlace::File, source, ""},
        {"script after a #! line", InPlace::File, "#!/usr/bin/lua\n" + source, ""},
        {"compiled chunk", InPlace::File, compiled, ""},
        {"compiled chunk after a #! line", InPlace::File, "#!/usr/bin/lua\n" + compiled, ""},
        {"pipe", InPlace::Pipe, source, "cannot open ${file}: not a file but a named pipe, a device or a socket"},
        {"link to a device", InPlace::LinkToDevZero, source,
         "cannot open ${file}: not a file but a named pipe, a device or a socket"},
        {"folder", InPlace::Folder, source, "cannot read ${file}: Is a directory"},
        {"file past the bound", InPlace::PastBound, source, "cannot read ${file}: larger than a script may be"},
        {"file nobody may read", InPlace::NoPermission, source, "cannot open ${file}: Permission denied"},
    };
    // What each function gave, as text: "raised: <message>", "nil: <message>"
    // or "ran: <the chunk's results>".
    const struct {
        const char* function;
        const char* call;
    } functions[] = {
        {"dofile",
         "local ok, a, b = pcall(dofile, path)"
         " outcome = ok and ('ran: ' .. tostring(a) .. ' ' .. tostring(b)) or ('raised: ' .. tostring(a))"},
        {"loadfile",
         "local chunk, message = loadfile(path)"
         " if chunk then local a, b = chunk() outcome = 'ran: ' .. tostring(a) .. ' ' .. tostring(b)"
         " else outcome = 'nil: ' .. tostring(message) end"},
    };
    int number = 0;
    for (const auto& row : rows) {
        for (const auto& function : functions) {
            SCOPED_TRACE(std::string(row.what) + ", " + function.function);
            const std::string file = folder.Path() + "/lua_reads" + std::to_string(++number) + ".lua";
            testsupport::PutInPlace(row.state, file, row.text, "", host::kTextFileBound);
            // Both call texts read the file name from this global.
            luabind::globals(scripts->GetState())["path"] = file;
            if (!testsupport::ReadInPlace(row.state, file, [&] { scripts->DoString(function.call); })) {
                std::cout << "skipped: " << testsupport::Unprivileged::WhyNot() << "\n";
                continue;
            }
            const std::string error = std::regex_replace(row.error, std::regex("\\$\\{file\\}"), file);
            // Neither call passes arguments to the chunk, so "..." is nil and a good file gives
            // "ran: nil second". A refused file gives "raised: " from dofile, or "nil: " from
            // loadfile, followed by the message.
            const std::string expected = !*row.error                            ? "ran: nil second"
                                         : std::string(function.function) == "dofile" ? "raised: " + error
                                                                                    : "nil: " + error;
            EXPECT_EQ(expected, luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["outcome"]));
            EXPECT_TRUE(console.empty()) << console.front();
        }
    }
}

// Without a name both would read standard input, which may never end.
TEST_F(ScriptManagerTest, LuasDoFileAndLoadFileReadNoStandardInput)
{
    // Both functions are called with no name. The dofile raise is caught by pcall, and loadfile's
    // second result holds its message.
    scripts->DoString("local ok, message = pcall(dofile) raised = message"
                      " local chunk, problem = loadfile() refused = problem");
    const luabind::object globals = luabind::globals(scripts->GetState());
    EXPECT_EQ("cannot read stdin: scripts are read from files only", luabind::object_cast<std::string>(globals["raised"]));
    EXPECT_EQ("cannot read stdin: scripts are read from files only", luabind::object_cast<std::string>(globals["refused"]));
}

// Every kind of error value says what it was, where and (from a call) with
// the stack, so that reports of different values are not merged as repeats.
TEST_F(ScriptManagerTest, EveryErrorValueIsNamedWithItsPlace)
{
    const struct {
        const char* value;    // the argument of error()
        const char* message;  // what the report names
    } cases[] = {
        {"nil", "(error object is a nil value)"},
        {"{}", "(error object is a table value)"},
        {"42", "42"},
        {"true", "(error object is a boolean value)"},
        {"newproxy()", "(error object is a userdata value)"},
        {"'plain text'", "plain text"},
    };
    size_t rows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        console.clear();
        // error() sits on the chunk's second line, so the traceback names :2 inside RaiseValue.
        scripts->DoString(std::string("function RaiseValue()\nerror(") + c.value + ")\nend");
        scripts->CallFunction("RaiseValue");
        std::vector<std::string> written = ErrorRows();
        // Each value must add a row of its own, so no two values are merged as repeats.
        ASSERT_EQ(++rows, written.size());
        const std::string& called = written.back();
        EXPECT_NE(std::string::npos, called.find(c.message)) << called;
        EXPECT_NE(std::string::npos, called.find("<strong>stack traceback:</strong><br />\n\t[C]: in function 'error'"))
            << called;
        EXPECT_NE(std::string::npos, called.find("[string &quot;function RaiseValue()...&quot;]:2: in function"))
            << called;

        scripts->DoString(std::string("error(") + c.value + ")");
        written = ErrorRows();
        ASSERT_EQ(++rows, written.size());
        const std::string& chunk = written.back();
        EXPECT_EQ(0u, chunk.find("<strong>Lua error:</strong> [string &quot;error(")) << chunk;
        EXPECT_NE(std::string::npos, chunk.find(std::string(")&quot;]:1: ") + c.message)) << chunk;
        // After the clear, the call's report gives one console line and the chunk's report gives
        // two, three in all.
        ASSERT_EQ(3u, console.size());
        for (const std::string& line : console)
            EXPECT_NE(std::string::npos, line.find(c.message)) << line;
    }
    // The global is removed so that later tests in the shared state do not see it.
    scripts->DoString("RaiseValue = nil");
}

// A traceback that raises (here a script's own debug.traceback) leaves the
// report without one; the report and everything that called it finish.
TEST_F(ScriptManagerTest, ATracebackThatRaisesIsLeftOut)
{
    // The saved traceback function is restored at the end of the test, because the state is shared
    // with later tests.
    scripts->DoString("kept_traceback = debug.traceback\n"
                      "debug.traceback = function() error('no traceback today') end\n"
                      "function TracebackCaseFails()\n  error('call failed')\nend");
    scripts->CallFunction("TracebackCaseFails");
    // The nested failure reports through the same raising traceback. Its row is expected below
    // without a traceback either.
    scripts->DoString("TestRunNested('nested_case = = 1')");
    scripts->DoString("debug.traceback = kept_traceback kept_traceback = nil TracebackCaseFails = nil");
    const std::vector<std::string> expected = {
        "<strong>Lua error:</strong> [string &quot;kept_traceback = debug.traceback...&quot;]:4: call failed",
        "<strong>Lua error:</strong> [string &quot;nested_case = = 1&quot;]:1: unexpected symbol near '='",
    };
    EXPECT_EQ(expected, ErrorRows());
    // The call's report gives one console line and the nested text gives two.
    EXPECT_EQ(3u, console.size());
}

TEST_F(ScriptManagerTest, UnconvertibleOrMissingResultsGiveEmptyValuesWithoutReport)
{
    scripts->DoString("function ReturnsNothing() end\n"
                      "function ReturnsNil() return nil end\n"
                      "function ReturnsTable() return {} end\n"
                      "function Echo(a, b) return a .. b end");
    // Failing to convert a result yields the type's empty value: "" for text, 0 for int. No row
    // and no console line are written.
    EXPECT_EQ("", CallScriptFunction<std::string>(scripts, "ReturnsNothing"));
    EXPECT_EQ("", CallScriptFunction<std::string>(scripts, "ReturnsNil"));
    // The extra argument 1 is passed but ignored; the table result is what cannot become text.
    EXPECT_EQ("", CallScriptFunction<std::string>(scripts, "ReturnsTable", 1));
    EXPECT_EQ(0, CallScriptFunction<int>(scripts, "ReturnsNil"));
    // A mix of std::string and a C string literal both reach Lua as strings: "a" .. "b" gives
    // "ab".
    EXPECT_EQ("ab", CallScriptFunction<std::string>(scripts, "Echo", std::string("a"), "b"));
    EXPECT_TRUE(console.empty());
    EXPECT_TRUE(ErrorRows().empty());
}

TEST_F(ScriptManagerTest, FailedTextResultCallIsReportedAndEmpty)
{
    scripts->DoString("function FailsWithText(a) error('no text for ' .. a) end");
    // A call that raises still returns "", but unlike a failed conversion it is reported once on
    // the console and once in the log.
    EXPECT_EQ("", CallScriptFunction<std::string>(scripts, "FailsWithText", std::string("you")));
    ASSERT_EQ(1u, console.size());
    EXPECT_NE(std::string::npos, console[0].find("no text for you"));
    EXPECT_EQ(1u, ErrorRows().size());
}

TEST_F(ScriptManagerTest, ChunkResultsDoNotStayOnTheStack)
{
    scripts->DoString("return 1, 2, 3");
    folder.Put("returns.lua", "return 'a', 'b'");
    scripts->DoFile(folder.Path() + "/returns.lua");
    EXPECT_EQ(depth, lua_gettop(scripts->GetState()));
    // Stack slot 1 is expected to hold the manager's debug table across chunks, below anything a
    // chunk returns.
    EXPECT_TRUE(lua_istable(scripts->GetState(), 1)) << "the debug table stays at the bottom";
}

TEST_F(ScriptManagerTest, DoFileTakesWindowsStyleNames)
{
    folder.Put("Scripts/Setup.lua", "windows_name_ran = 'yes'");
    // The backslashes and the changed case of "\scripts\SETUP.lua" still find "Scripts/Setup.lua".
    scripts->DoFile(folder.Path() + "\\scripts\\SETUP.lua");
    EXPECT_TRUE(console.empty()) << console.front();
    EXPECT_EQ("yes", luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["windows_name_ran"]));
}

TEST_F(ScriptManagerTest, StackDepthUnchangedAfterHundredErrorsOfEveryKind)
{
    scripts->DoString("function DepthFails() error('depth') end\n"
                      "function DepthFailsWithTable() error({}) end\n"
                      "function DepthFailsWithNil() error() end");
    for (int i = 0; i < 100; ++i) {
        // i % 3 gives three distinct syntax texts in turn, so this line makes more than one error
        // text.
        scripts->DoString("depth_case = = " + std::to_string(i % 3));
        scripts->DoString("error()");
        scripts->CallFunction("DepthFails");
        scripts->CallFunction("DepthFailsWithTable");
        scripts->CallFunction("DepthFailsWithNil");
        scripts->CallFunction("DepthUndefined");
        // The arguments 1 and 2.5f are pushed even though DepthFails ignores them, and the string
        // result is dropped.
        CallScriptFunction<std::string>(scripts, "DepthFails", 1, 2.5f);
        CallScriptFunction<void>(scripts, "DepthFailsWithTable");
        // This is checked after every round, so a leak shows in the round where it began and not
        // only at the end.
        ASSERT_EQ(depth, lua_gettop(scripts->GetState())) << "after round " << i;
    }
}

TEST_F(ScriptManagerTest, RepeatedIdenticalErrorWritesOneRow)
{
    for (int i = 0; i < 50; ++i) {
        // Each run gives two console lines, making 100 in all.
        scripts->DoString("error('every frame')");
        // Runs are 19 ms apart, so all 50 fall within 931 ms. None comes a full second after the
        // first row, so no count row is written.
        clock.now += 19;
    }
    EXPECT_EQ(100u, console.size());
    EXPECT_EQ(1u, ErrorRows().size());
}

// A burst's last count is written once the burst is over, a second after the
// text's last row: here by the next error of another text, or by the next
// entry into the host.
TEST_F(ScriptManagerTest, AnEndedBurstGetsItsCountWritten)
{
    // Trace: three bursts at t=0 make one row. At t=999 the chunk writes nothing. At t=1000
    // "another" first writes "Repeated 2 more times" for burst, then its own row, and its repeat
    // is held. At t=2000 a quiet chunk writes "Repeated 1 more times" for another. At t=7000 no
    // repeat is pending, so nothing is written.
    for (int i = 0; i < 3; ++i)
        scripts->DoString("error('burst')");
    clock.now += 999;
    // A chunk that succeeds is still an entry into the host, which is when the burst's second is
    // checked.
    scripts->DoString("local early = 1");
    ASSERT_EQ(1u, ErrorRows().size()) << "a count written before its second is over";
    clock.now += 1;
    scripts->DoString("error('another')");
    scripts->DoString("error('another')");
    std::vector<std::string> rows = ErrorRows();
    ASSERT_EQ(3u, rows.size());
    EXPECT_NE(std::string::npos, rows[0].find("burst"));
    EXPECT_NE(std::string::npos, rows[1].find("Repeated 2 more times: <strong>Lua error:</strong> ")) << rows[1];
    EXPECT_NE(std::string::npos, rows[1].find("burst")) << rows[1];
    EXPECT_NE(std::string::npos, rows[2].find("another"));

    clock.now += 1000;
    scripts->DoString("local quiet = 1");
    rows = ErrorRows();
    ASSERT_EQ(4u, rows.size());
    EXPECT_NE(std::string::npos, rows[3].find("Repeated 1 more times: ")) << rows[3];
    EXPECT_NE(std::string::npos, rows[3].find("another")) << rows[3];
    clock.now += 5000;
    scripts->DoString("local quiet = 2");
    EXPECT_EQ(4u, ErrorRows().size());
}

TEST_F(ScriptManagerTest, MissingGlobalUnderRaisingIndexIsAScriptError)
{
    // A common script guard: reading an undefined global raises.
    scripts->DoString("setmetatable(_G, { __index = function(_, name) error('undefined global ' .. name, 2) end })");
    // CallFunction looks the name up through _G, so the guard raises and this becomes a reported
    // script error.
    scripts->CallFunction("GuardedMissing");
    EXPECT_EQ("", CallScriptFunction<std::string>(scripts, "GuardedMissingText", 1));
    // The metatable is removed, so later tests in the shared state read globals normally.
    scripts->DoString("setmetatable(_G, nil)");

    const std::vector<std::string> rows = ErrorRows();
    ASSERT_EQ(2u, rows.size());
    // "<br />" follows the name because call reports go on to a traceback after the message.
    EXPECT_NE(std::string::npos, rows[0].find("undefined global GuardedMissing<br />"));
    EXPECT_NE(std::string::npos, rows[1].find("undefined global GuardedMissingText<br />"));
}

TEST_F(ScriptManagerTest, LuaClassOverridesVirtualOfBoundClass)
{
    // PoliteGreeter derives from the bound TestGreeter and calls its __init, so the C++ object
    // with its wrapper exists under the Lua object.
    scripts->DoString("class 'PoliteGreeter' (TestGreeter)\n"
                      "function PoliteGreeter:__init() TestGreeter.__init(self) end\n"
                      "function PoliteGreeter:Greet(name) return 'good day ' .. name end\n"
                      "polite = PoliteGreeter()\n"
                      "plain = TestGreeter()\n"
                      "function GreetBoth(name) return TestGreetThrough(polite, name) .. ', ' .. "
                      "TestGreetThrough(plain, name) end");
    EXPECT_TRUE(console.empty()) << console.front();
    // polite reaches its Lua Greet through the wrapper, giving "good day Ann". plain uses
    // DefaultGreet, giving "hello Ann".
    EXPECT_EQ("good day Ann, hello Ann", CallScriptFunction<std::string>(scripts, "GreetBoth", std::string("Ann")));

    Greeter* polite = luabind::object_cast<Greeter*>(luabind::globals(scripts->GetState())["polite"]);
    // A direct C++ call on the object taken back from Lua still runs the Lua override.
    EXPECT_EQ("good day Bo", polite->Greet("Bo"));
}

TEST_F(ScriptManagerTest, QueuedCallsRunBeforeTheScript)
{
    // The pushed call writes queued_value; the next line expects it to run before the chunk reads
    // that global.
    DeferredCallQueue::Instance().Push([this] {
        luabind::globals(scripts->GetState())["queued_value"] = 7;
    });
    scripts->DoString("queued_seen = queued_value");
    EXPECT_EQ(7, luabind::object_cast<int>(luabind::globals(scripts->GetState())["queued_seen"]));
}

}  // namespace
