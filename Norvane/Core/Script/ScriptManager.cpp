#include "Norvane/Core/Script/ScriptManager.h"

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/RepeatedErrorFilter.h"
#include "host/FileSystem.h"

#include <boost/algorithm/string/replace.hpp>

#include <chrono>
#include <cstdint>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace Norvane {

namespace {

CScriptManager::ConsolePrint s_consolePrint;
CScriptManager::ConsoleShow s_consoleShow;

// A string as it is, a number in Lua's text form, any other value as empty
// text. The value itself is left as it was (a number stays a number).
std::string ValueAsText(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::string();
    lua_pushvalue(L, index);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string result(text, length);
    lua_pop(L, 1);
    return result;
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
    const std::string text = ErrorText(L, 1);
    lua_Debug frame;
    std::string where;
    for (int level = 1; where.empty() && lua_getstack(L, level, &frame); ++level) {
        if (lua_getinfo(L, "Sl", &frame) && frame.currentline > 0)
            where = std::string(frame.short_src) + ":" + std::to_string(frame.currentline) + ": ";
    }
    lua_pushlstring(L, (where + text).data(), where.size() + text.size());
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
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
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

// Pushes the global named by the first argument, inside a protected call.
int PushGlobalOfArgument(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, lua_tostring(L, 1));
    return 1;
}

// Pushes the value at t[k] for the arguments (t, k), inside a protected call.
int IndexFirstArgument(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

// t[k] = v for the arguments (t, k, v), inside a protected call.
int AssignFirstArgumentField(lua_State* L)
{
    lua_settable(L, 1);
    return 0;
}

// Calls fn on the nargs values on top of the stack, reporting an error
// through ScriptErrorCallback. On success the one result is left on the
// stack; on failure nothing is.
bool ProtectedCall(lua_State* L, lua_CFunction fn, int nargs)
{
    lua_pushcfunction(L, &ScriptErrorCallback);
    lua_insert(L, -(nargs + 1));
    const int handler = lua_gettop(L) - nargs;
    lua_pushcfunction(L, fn);
    lua_insert(L, -(nargs + 1));
    const int status = lua_pcall(L, nargs, 1, handler);
    lua_remove(L, handler);
    if (status == 0)
        return true;
    lua_pop(L, 1);
    return false;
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
    // Registers the debug library once more under "debug"; the library table
    // this leaves on the stack stays there for the whole run.
    luaopen_debug(m_state);
    luabind::open(m_state);
    luabind::set_pcall_callback(&ScriptErrorCallback);
    detail::InstallStaleEntityHandler();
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
    lua_State* L = GetState();
    ScriptStackGuard keepDepth(L);
    try {
        RunLoadedChunk(luaL_loadbuffer(L, text.data(), text.size(), text.c_str()));
    } catch (const luabind::error&) {
    } catch (const luabind::cast_failed&) {
    }
}

void CScriptManager::DoFile(const std::string& path)
{
    lua_State* L = GetState();
    ScriptStackGuard keepDepth(L);
    RunLoadedChunk(luaL_loadfile(L, host::ResolvePath(path).c_str()));
}

void CScriptManager::RunLoadedChunk(int status)
{
    if (status == 0) {
        lua_pushcfunction(m_state, &NameChunkErrorValue);
        lua_insert(m_state, -2);
        const int handler = lua_gettop(m_state) - 1;
        status = lua_pcall(m_state, 0, 0, handler);
        lua_remove(m_state, handler);
    }
    if (status == 0)
        return;
    if (s_consolePrint)
        s_consolePrint(ErrorText(m_state, -1));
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
    lua_pushlstring(L, name.data(), name.size());
    return ProtectedCall(L, &PushGlobalOfArgument, 1);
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
    lua_State* L = GetState();
    ScriptStackGuard keepDepth(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushlstring(L, name.data(), name.size());
    if (value.is_valid())
        value.push(L);
    else
        lua_pushnil(L);
    return ProtectedCall(L, &AssignFirstArgumentField, 3);
}

void CScriptManager::SetConsole(ConsolePrint print, ConsoleShow show)
{
    s_consolePrint = std::move(print);
    s_consoleShow = std::move(show);
}

void CScriptManager::ForgetReportedErrors()
{
    ErrorFilter() = RepeatedErrorFilter();
}

int ScriptErrorCallback(lua_State* L)
{
    lua_settop(L, 1);
    const int type = lua_type(L, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        // The traceback is made for the first value of the frame: for a
        // value without text that is its type named, put beneath the value
        // for the report and taken away after it.
        const std::string text = ErrorText(L, 1);
        lua_pushlstring(L, text.data(), text.size());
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
    lua_pushcfunction(L, &CallDebugTraceback);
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
    self.push(L);
    lua_pushlstring(L, method.data(), method.size());
    if (!ProtectedCall(L, &IndexFirstArgument, 2))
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

}  // namespace Norvane
