#include "Norvane/Core/Script/ScriptManager.h"

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/RepeatedErrorFilter.h"
#include "host/Clock.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"

#include <boost/algorithm/string/replace.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luaconf.h>
#include <lualib.h>
}

namespace Norvane {

namespace {

CScriptManager::ConsolePrint s_consolePrint;
CScriptManager::ConsoleShow s_consoleShow;
CScriptManager::PanicSave s_panicSave;
host::Clock* s_errorClock = nullptr;

// A string as it is, a number in Lua's text form, any other value as empty
// text. Nothing is allocated in the state (Lua's own conversion of a number
// would, and may then run finalizers), so this is safe outside a protected
// call.
std::string ValueAsText(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type == LUA_TNUMBER) {
        char text[LUAI_MAXNUMBER2STR];
        const int length = std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(L, index));
        return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
    }
    if (type != LUA_TSTRING)
        return std::string();
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

// The log copy of a report: escaped for the page, then marked up.
std::string LogCopy(const std::string& report, bool composedWithStack)
{
    std::string row = HtmlEscape(report);
    if (composedWithStack)
        boost::algorithm::ireplace_all(row, "stack:", "<strong>stack:</strong>");
    boost::algorithm::ireplace_all(row, "\n", "<br />\n");
    boost::algorithm::ireplace_all(row, "Lua error:", "<strong>Lua error:</strong>");
    boost::algorithm::ireplace_all(row, "stack traceback:", "<strong>stack traceback:</strong>");
    return row;
}

// The message of an error value: its text when it has one, else its type
// named, so that error({}) or error(nil) still says what was raised.
std::string ErrorText(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
        return ValueAsText(L, index);
    return std::string("(error object is a ") + lua_typename(L, type) + " value)";
}

// Message handler of a chunk run: an error value without text is replaced
// by its type named after the place that raised it, which is known only
// while the failing stack exists. Text goes on untouched.
int NameChunkErrorValue(lua_State* L)
{
    const int type = lua_type(L, 1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
        return 1;
    // Composed without the heap: pushing allocates, and a finalizer that
    // raises there leaves this frame at once.
    char where[LUA_IDSIZE + 24] = "";
    lua_Debug frame;
    for (int level = 1; where[0] == '\0' && lua_getstack(L, level, &frame); ++level) {
        if (lua_getinfo(L, "Sl", &frame) && frame.currentline > 0)
            std::snprintf(where, sizeof where, "%s:%d: ", frame.short_src, frame.currentline);
    }
    lua_pushfstring(L, "%s(error object is a %s value)", where, lua_typename(L, type));
    return 1;
}

// debug.traceback(subject, level) for the subject given, at the levels of
// the caller of LuaTraceback (this function and LuaTraceback's frame are
// skipped). Runs inside a protected call: a traceback that raises (a
// script's debug.traceback, or one called at Lua's C-call limit) must not
// jump over the report's frames.
int CallDebugTraceback(lua_State* L)
{
    lua_pushliteral(L, "debug");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1))
        return 0;
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1))
        return 0;
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 3);
    lua_call(L, 2, 1);
    return 1;
}

std::uint32_t MillisecondsNow()
{
    return (s_errorClock ? *s_errorClock : host::SystemClock()).Milliseconds();
}

// Never destroyed, like the log: errors may still be reported while the
// state closes at exit, and the counts still open are written after that.
RepeatedErrorFilter& ErrorFilter()
{
    static RepeatedErrorFilter* const filter = new RepeatedErrorFilter;
    return *filter;
}

// Count rows carry the first line of their report.
void WriteCountRows(const std::vector<std::string>& rows)
{
    for (const std::string& row : rows)
        CLog::Instance().Error(LogCopy(row, false));
}

// Writes the counts of bursts that have ended; called at every entry into
// the host, so an ended burst is counted in the log within a frame or so.
void WriteEndedBursts()
{
    RepeatedErrorFilter& filter = ErrorFilter();
    if (filter.HasOpenCounts())
        WriteCountRows(filter.TakeDueRows(MillisecondsNow()));
}

// The C functions the host calls through lua_pcall are made once, kept in
// the registry under their own address, and taken from there: pushing a
// new C function allocates, and an allocation outside a protected call may
// run a finalizer that raises.
void PushHostFunction(lua_State* L, lua_CFunction function)
{
    void* const key = reinterpret_cast<void*>(function);
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    lua_pushcfunction(L, function);
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

struct ProtectedJob {
    void (*run)(lua_State*, void*);
    void* context;
    int results;
    std::exception_ptr failure;
};

// The nested C calls a finalizer of a bound object takes: its own, the
// lookup of its "__finalize" through the class's index function, the call
// of "__finalize", and one to spare.
const int FINALIZER_CALL_LEVELS = 4;

// Called only to see whether more C call levels can be entered: enters
// itself (its second argument) inside itself until the first argument,
// the levels still to enter, is down to 1.
int EnterNextCallLevel(lua_State* L)
{
    const lua_Integer levels = lua_tointeger(L, 1);
    if (levels > 1) {
        lua_pushvalue(L, 2);
        lua_pushinteger(L, levels - 1);
        lua_pushvalue(L, 2);
        lua_call(L, 2, 0);
    }
    return 0;
}

// The function RunProtectedCall calls: its first argument is the job, the
// others are the body's. C++ exceptions stop here; they must not cross
// Lua's frames.
int RunProtectedJob(lua_State* L)
{
    auto* job = static_cast<ProtectedJob*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    // Lua refuses a C call at exactly its limit of nested C calls, a
    // finalizer's too: one that an allocation here ran within a few levels
    // of the limit would stop half-way and never run again, and what it
    // frees would be lost. Here the body fails instead, as a call deeper
    // down does, while a finalizer still has room.
    PushHostFunction(L, &EnterNextCallLevel);
    lua_pushinteger(L, FINALIZER_CALL_LEVELS);
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 2, 0, 0) != 0)
        return lua_error(L);
    try {
        job->run(L, job->context);
    } catch (...) {
        job->failure = std::current_exception();
        return 0;
    }
    const int left = lua_gettop(L);
    return job->results == LUA_MULTRET || left < job->results ? left : job->results;
}

// Reports the error value at the top of L's stack (see ReportError).
void ReportErrorOn(lua_State* L)
{
    const std::string message = lua_gettop(L) > 0 ? ErrorText(L, -1) : std::string();
    if (s_consolePrint)
        s_consolePrint(message);
    if (s_consoleShow)
        s_consoleShow();

    // What LuaTraceback pushed, or else the error value itself, is taken as
    // the traceback (the error value as its message, so a value without
    // text still gives a report that starts with what it was).
    std::string traceback;
    const int top = lua_gettop(L);
    LuaTraceback(L);
    if (lua_gettop(L) > top) {
        traceback = ValueAsText(L, -1);
        lua_pop(L, 1);
    } else if (top > 0 && !lua_isnil(L, -1)) {
        traceback = message;
        lua_pop(L, 1);
    } else {
        traceback = message;
    }

    const bool tracebackHasMessage = traceback.compare(0, message.size(), message) == 0;
    const std::string report = tracebackHasMessage
        ? "Lua error: " + traceback
        : "Lua error: " + message + "\nstack:\n" + traceback;

    const std::uint32_t now = MillisecondsNow();
    const std::string row = ErrorFilter().RowFor(report, now);
    WriteCountRows(ErrorFilter().TakeDueRows(now));
    if (!row.empty())
        CLog::Instance().Error(LogCopy(row, !tracebackHasMessage));
}

// Lua's last guard: an error that escaped every protected call. Lua ends the
// process with code 1 when this returns; before that the error gets its
// row in the log and the game saves its players. Nothing here enters Lua.
int EndAfterUnprotectedError(lua_State* L)
{
    static bool ending = false;
    const std::string message = lua_gettop(L) > 0 ? ErrorText(L, -1) : std::string();
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message.c_str());
    if (ending)
        return 0;
    ending = true;
    try {
        CLog::Instance().Error(LogCopy("Lua error: unprotected error in call to Lua API (" + message +
                                           "); the game ends",
                                       false));
        if (s_panicSave)
            s_panicSave();
    } catch (...) {
        // Ending anyway.
    }
    return 0;
}

// luaL_loadfile, with the file read the way the game reads every file:
// never a pipe or a device (which would stop the game), within the bound of
// scripts. Failures read as luaL_loadfile's.
int LoadScriptFile(lua_State* L, const std::string& path)
{
    // What luaL_loadfile says of each problem: what failed and why.
    static const struct {
        host::ReadProblem problem;
        const char* what;
        const char* why;
    } kFailures[] = {
        {host::ReadProblem::Missing, "open", "No such file or directory"},
        {host::ReadProblem::NoPermission, "open", "Permission denied"},
        {host::ReadProblem::Folder, "read", "Is a directory"},
        {host::ReadProblem::NotAFile, "open", "not a file but a named pipe, a device or a socket"},
        {host::ReadProblem::TooLarge, "read", "larger than a script may be"},
        {host::ReadProblem::ReadError, "read", "Input/output error"},
    };
    std::string text;
    const host::ReadProblem problem = host::ReadWholeFile(path, host::kTextFileBound, text);
    for (const auto& failure : kFailures) {
        if (failure.problem == problem) {
            lua_pushfstring(L, "cannot %s %s: %s", failure.what, path.c_str(), failure.why);
            return LUA_ERRFILE;
        }
    }
    // A first line starting with '#' is passed over; its line end stays, so
    // line numbers hold.
    std::string::size_type lineEnd = 0, afterLine = 0;
    if (!text.empty() && text[0] == '#') {
        lineEnd = std::min(text.find('\n'), text.size());
        afterLine = std::min(lineEnd + 1, text.size());
    }
    // A compiled chunk, at the start or after that line, is read from the
    // file's first escape byte on, as luaL_loadfile reads it.
    if (afterLine < text.size() && text[afterLine] == LUA_SIGNATURE[0])
        text.erase(0, text.find(LUA_SIGNATURE[0]));
    else
        text.erase(0, lineEnd);
    return luaL_loadbuffer(L, text.data(), text.size(), ("@" + path).c_str());
}

// The script's file for Lua's own dofile and loadfile (argument 1), loaded
// through LoadScriptFile as the engine's own scripts are. Without a name
// Lua would read standard input, a terminal or a pipe that may never end:
// that is refused too. Pushes the chunk or the message; C++ objects all end
// here, before the callers may raise.
int LoadNamedScriptFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    if (!name) {
        lua_pushliteral(L, "cannot read stdin: scripts are read from files only");
        return LUA_ERRFILE;
    }
    try {
        return LoadScriptFile(L, name);
    } catch (const std::exception&) {
        lua_pushfstring(L, "cannot read %s: not enough memory", name);
        return LUA_ERRMEM;
    }
}

// Lua's dofile: raises the load error, else runs the chunk and gives its
// results.
int DoFileChecked(lua_State* L)
{
    const int base = lua_gettop(L);
    if (LoadNamedScriptFile(L) != 0)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

// Lua's loadfile: the chunk, or nil and the load error.
int LoadFileChecked(lua_State* L)
{
    if (LoadNamedScriptFile(L) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

}  // namespace

CScriptManager* CScriptManager::Instance()
{
    static CScriptManager manager;
    return &manager;
}

CScriptManager::CScriptManager()
{
    // Made first, so that it is freed after the manager at exit.
    DeferredCallQueue::Instance();

    m_state = luaL_newstate();
    luaL_openlibs(m_state);
    // The standard library's dofile and loadfile open any path with the C
    // library: a pipe in a script's place would stop the game for good.
    lua_register(m_state, "dofile", &DoFileChecked);
    lua_register(m_state, "loadfile", &LoadFileChecked);
    // Registers the debug library once more under "debug"; the library table
    // this leaves on the stack stays there for the whole run.
    luaopen_debug(m_state);
    luabind::open(m_state);
    luabind::set_pcall_callback(&ScriptErrorCallback);
    detail::InstallStaleEntityHandler();
    const lua_CFunction hostFunctions[] = {&RunProtectedJob, &ScriptErrorCallback, &CallDebugTraceback,
                                           &NameChunkErrorValue, &EnterNextCallLevel};
    for (lua_CFunction function : hostFunctions) {
        PushHostFunction(m_state, function);
        lua_pop(m_state, 1);
    }
    lua_atpanic(m_state, &EndAfterUnprotectedError);
}

CScriptManager::~CScriptManager()
{
    lua_close(m_state);
    WriteCountRows(ErrorFilter().TakeAllRows());
}

lua_State* CScriptManager::GetState()
{
    DeferredCallQueue::Instance().Run();
    WriteEndedBursts();
    return m_state;
}

void CScriptManager::DoString(const std::string& text)
{
    try {
        RunChunk(text, false);
    } catch (const luabind::error&) {
    } catch (const luabind::cast_failed&) {
    }
}

void CScriptManager::DoFile(const std::string& path)
{
    RunChunk(host::ResolvePath(path), true);
}

void CScriptManager::RunChunk(const std::string& source, bool fromFile)
{
    lua_State* L = GetState();
    ScriptStackGuard keepDepth(L);
    // Loading allocates, so it runs inside a protection; it leaves the chunk
    // or the load error.
    int status = 0;
    auto load = [&](lua_State* inner) {
        status = fromFile ? LoadScriptFile(inner, source)
                          : luaL_loadbuffer(inner, source.data(), source.size(), source.c_str());
    };
    std::exception_ptr failure;
    const bool loaded = RunProtected(L, 0, 1, load, failure);
    if (failure)
        std::rethrow_exception(failure);
    if (!loaded)
        return;
    if (status == 0) {
        // Run from here, beneath no frame of the host's.
        lua_checkstack(L, 1);
        PushHostFunction(L, &NameChunkErrorValue);
        lua_insert(L, -2);
        const int handler = lua_gettop(L) - 1;
        status = lua_pcall(L, 0, 0, handler);
        if (status == 0)
            return;
    }
    if (s_consolePrint)
        s_consolePrint(ErrorText(L, -1));
    if (s_consoleShow)
        s_consoleShow();
    ReportError();
}

void CScriptManager::CallFunction(const std::string& name)
{
    CallScriptFunction<void>(this, name);
}

void CScriptManager::ReportError()
{
    ReportErrorOn(m_state);
}

bool CScriptManager::PushGlobal(const std::string& name)
{
    lua_State* L = GetState();
    std::exception_ptr failure;
    auto lookUp = [&name](lua_State* inner) {
        lua_pushlstring(inner, name.data(), name.size());
        lua_gettable(inner, LUA_GLOBALSINDEX);
    };
    return RunProtected(L, 0, 1, lookUp, failure);
}

luabind::object CScriptManager::GetGlobal(const std::string& name)
{
    lua_State* L = GetState();
    ScriptStackGuard keepDepth(L);
    if (!PushGlobal(name))
        return luabind::object();
    return luabind::object(luabind::from_stack(L, -1));
}

bool CScriptManager::SetGlobal(const std::string& name, const luabind::object& value)
{
    return SetGlobalPushing(name, [&value](lua_State* L) {
        if (value.is_valid())
            value.push(L);
        else
            lua_pushnil(L);
    });
}

void CScriptManager::SetConsole(ConsolePrint print, ConsoleShow show)
{
    s_consolePrint = std::move(print);
    s_consoleShow = std::move(show);
}

void CScriptManager::SetPanicSave(PanicSave save)
{
    s_panicSave = std::move(save);
}

void CScriptManager::ForgetReportedErrors()
{
    ErrorFilter() = RepeatedErrorFilter();
}

void CScriptManager::SetErrorClock(host::Clock* clock)
{
    s_errorClock = clock;
}

int ScriptErrorCallback(lua_State* L)
{
    lua_settop(L, 1);
    const int type = lua_type(L, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        // The traceback is made for the first value of the frame: for a
        // value without text that is its type named, put beneath the value
        // for the report and taken away after it. The text is made without
        // the heap: pushing it allocates, and a finalizer that raises there
        // leaves this frame at once.
        char text[64];
        std::snprintf(text, sizeof text, "(error object is a %s value)", lua_typename(L, type));
        lua_pushstring(L, text);
        lua_insert(L, 1);
        lua_pushvalue(L, 1);
        ReportErrorOn(L);
        lua_settop(L, 2);
        lua_remove(L, 1);
        return 1;
    }
    // Report from a copy, so that the error value at index 1 goes on
    // untouched whatever the report takes off the stack.
    lua_pushvalue(L, 1);
    ReportErrorOn(L);
    lua_settop(L, 1);
    return 1;
}

int LuaTraceback(lua_State* L)
{
    const int type = lua_type(L, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return 1;
    const int top = lua_gettop(L);
    lua_checkstack(L, 3);
    PushHostFunction(L, &CallDebugTraceback);
    lua_pushvalue(L, 1);
    // A traceback that fails leaves none: the report goes on without one.
    if (lua_pcall(L, 1, 1, 0) != 0 || lua_isnil(L, -1))
        lua_settop(L, top);
    return 1;
}

ScriptStackGuard::ScriptStackGuard(lua_State* L) : m_state(L), m_top(lua_gettop(L)) {}

ScriptStackGuard::~ScriptStackGuard()
{
    lua_settop(m_state, m_top);
}

bool LookUpScriptMethod(const luabind::object& self, const std::string& method, luabind::object& found)
{
    lua_State* L = self.interpreter();
    std::exception_ptr failure;
    auto lookUp = [&](lua_State* inner) {
        self.push(inner);
        lua_pushlstring(inner, method.data(), method.size());
        lua_gettable(inner, -2);
    };
    if (!RunProtected(L, 0, 1, lookUp, failure))
        return false;
    found = luabind::object(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return true;
}

void LogScriptCallFailure(const std::string& name, const std::exception& failure)
{
    CLog::Instance().Error("<strong>Lua error:</strong> cannot call " + HtmlEscape(name) + ": " +
                           HtmlEscape(failure.what()));
}

bool RunProtectedCall(lua_State* L, int nargs, int results, void (*run)(lua_State*, void*), void* context,
                      std::exception_ptr& failure)
{
    ProtectedJob job{run, context, results, nullptr};
    lua_checkstack(L, 3);
    PushHostFunction(L, &ScriptErrorCallback);
    const int handler = lua_gettop(L) - nargs;
    lua_insert(L, handler);
    PushHostFunction(L, &RunProtectedJob);
    lua_insert(L, handler + 1);
    lua_pushlightuserdata(L, &job);
    lua_insert(L, handler + 2);
    const int status = lua_pcall(L, nargs + 1, results, handler);
    failure = job.failure;
    if (status != 0) {
        lua_settop(L, handler - 1);
        return false;
    }
    lua_remove(L, handler);
    return true;
}

int CallReportingErrors(lua_State* L, int nargs, int results)
{
    lua_checkstack(L, 1);
    PushHostFunction(L, &ScriptErrorCallback);
    const int handler = lua_gettop(L) - nargs - 1;
    lua_insert(L, handler);
    const int status = lua_pcall(L, nargs, results, handler);
    lua_remove(L, handler);
    return status;
}

void ReportGuardedFailure(const std::string& what, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const luabind::error&) {
        // Reported by ScriptErrorCallback while the call failed.
    } catch (const luabind::cast_failed&) {
        // A result of another type: the empty value, as for no result.
    } catch (const std::exception& other) {
        LogScriptCallFailure(what, other);
    } catch (...) {
        LogScriptCallFailure(what, std::runtime_error("unknown exception"));
    }
}

}  // namespace Norvane
