#pragma once
// The script host: the one Lua state of the program and the only way into it.
// Every entry (running text or files, calling script functions, taking the
// state) first drains the deferred-call queue, so all bindings exist before
// any script code runs.
//
// Script errors never leave the host as exceptions: each is printed on the
// developer console, which is shown, and written as an error row of the HTML
// game log; play goes on.

#include "Norvane/Core/Script/DeferredCallQueue.h"
#include "Norvane/Core/Script/EntityHolder.h"
#include "Norvane/Graphics/AnimationScriptHolder.h"

#include <luabind/detail/convert_to_lua.hpp>
#include <luabind/luabind.hpp>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

struct lua_State;

namespace host {
class Clock;
}

namespace Norvane {

class CScriptManager {
public:
    // The one manager; the first call creates it with the Lua state.
    // It is freed at process exit, closing the state.
    static CScriptManager* Instance();

    // The Lua state, after running the deferred-call queue (and writing the
    // counts of repeated script errors whose burst has ended).
    lua_State* GetState();

    // Runs script text. The chunk is named by the text itself.
    void DoString(const std::string& text);

    // Runs a script file; the path is relative to the current folder unless
    // absolute, and may be written the Windows way.
    void DoFile(const std::string& path);

    // Calls the global script function of that name without arguments.
    void CallFunction(const std::string& name);

    // Reports the error value at the top of the stack on the console and in
    // the log, with a traceback when one can be made.
    void ReportError();

    // Pushes the global of that name; a failing lookup (a script may give the
    // globals table an __index that raises) is reported like any script error
    // and pushes nothing. True when a value was pushed.
    bool PushGlobal(const std::string& name);

    // The global of that name, read like PushGlobal; empty when the lookup
    // failed (reported).
    luabind::object GetGlobal(const std::string& name);

    // Sets the global of that name as a script assignment does, in a
    // protected call: a script may give the globals table a __newindex that
    // raises, which outside one would end the program. An empty value sets
    // nil. False, the error reported, when it failed.
    bool SetGlobal(const std::string& name, const luabind::object& value);
    template <class T>
    bool SetGlobal(const std::string& name, const T& value)
    {
        // The value is made inside the protection: making it allocates.
        return SetGlobalPushing(name, [&value](lua_State* L) { luabind::object(L, value).push(L); });
    }

    // Where script error messages are shown besides the log: the developer
    // console installs its print and show operations here when it is made
    // (show: visible flag set, draw-list registration updated, resumed).
    // Until then errors reach the log only.
    using ConsolePrint = std::function<void(const std::string&)>;
    using ConsoleShow = std::function<void()>;
    static void SetConsole(ConsolePrint print, ConsoleShow show);

    // Identical error reports are written once and then only counted; this
    // forgets the texts seen, so that each is written in full once more
    // (for a log that starts afresh).
    static void ForgetReportedErrors();

    // The clock by which repeats are counted (a count row at most once a
    // second); the machine's own unless set, and again after null. It must
    // outlive its use.
    static void SetErrorClock(host::Clock* clock);

    // What the program does before an error that escaped every protected
    // call ends it (the game saves its players). The error has been written
    // to the log by then; Lua may not be entered from here.
    using PanicSave = std::function<void()>;
    static void SetPanicSave(PanicSave save);

    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

private:
    CScriptManager();
    ~CScriptManager();

    // Shared by DoString and DoFile: loads the chunk (from the file named by
    // source, or from the text itself) and runs it, reporting a failure.
    void RunChunk(const std::string& source, bool fromFile);

    // Sets the global of that name to the value pushValue(L) pushes.
    template <class Push>
    bool SetGlobalPushing(const std::string& name, Push pushValue);

    lua_State* m_state;
};

// Lua's message handler for every protected call luabind makes: reports the
// error while the failing stack still exists and passes the value on.
int ScriptErrorCallback(lua_State* L);

// Pushes Lua's traceback of the first value of the current frame when that is
// a string or a number; pushes nothing otherwise, nor when making the
// traceback raised (it is made in a protected call). Returns 1.
int LuaTraceback(lua_State* L);

// Keeps the depth of the Lua stack: whatever a call leaves behind (luabind
// leaves the error value of a failed call) is dropped when the guard goes.
class ScriptStackGuard {
public:
    explicit ScriptStackGuard(lua_State* L);
    ~ScriptStackGuard();
    ScriptStackGuard(const ScriptStackGuard&) = delete;
    ScriptStackGuard& operator=(const ScriptStackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

void LogScriptCallFailure(const std::string& name, const std::exception& failure);

// Runs run(L, context) as a Lua C function in a protected call whose message
// handler is ScriptErrorCallback, with the top `nargs` values as its
// arguments (from index 1). The function and the handler were made with the
// state, so nothing is allocated before the protection stands: a collector
// step that runs a raising finalizer (__gc), whatever allocation it falls
// on, is reported like any script error instead of ending the program. A C++
// exception of run is kept in failure. On success the top `results` values
// run left (all of them for LUA_MULTRET) are on the stack; false, the
// arguments gone and nothing pushed, when a script error escaped run.
bool RunProtectedCall(lua_State* L, int nargs, int results, void (*run)(lua_State*, void*), void* context,
                      std::exception_ptr& failure);

template <class Body>
bool RunProtected(lua_State* L, int nargs, int results, Body& body, std::exception_ptr& failure)
{
    return RunProtectedCall(
        L, nargs, results, [](lua_State* inner, void* context) { (*static_cast<Body*>(context))(inner); }, &body,
        failure);
}

// Calls the function beneath the top nargs values with them, protected, with
// ScriptErrorCallback as message handler (made with the state: nothing is
// allocated first). The call is made from the caller's frame, so a traceback
// shows the script's frames and the caller's, nothing of the host. Returns
// lua_pcall's status; on failure the error value is on top.
int CallReportingErrors(lua_State* L, int nargs, int results);

// The catch of GuardedScriptCall: a script error was reported while it
// failed, a result of another type gives the empty value unreported, any
// other exception is logged as a failed call of `what`.
void ReportGuardedFailure(const std::string& what, const std::exception_ptr& failure);

template <class Push>
bool CScriptManager::SetGlobalPushing(const std::string& name, Push pushValue)
{
    lua_State* L = GetState();
    ScriptStackGuard keepDepth(L);
    std::exception_ptr failure;
    auto assign = [&](lua_State* inner) {
        lua_pushvalue(inner, LUA_GLOBALSINDEX);
        lua_pushlstring(inner, name.data(), name.size());
        pushValue(inner);
        lua_settable(inner, -3);
    };
    const bool assigned = RunProtected(L, 0, 0, assign, failure);
    if (failure)
        ReportGuardedFailure("setting " + name, failure);
    return assigned && !failure;
}

// found := self[method], looked up in a protected call: indexing nil, a
// number or an object whose lookup fails raises a script error, which
// outside one would end the program. False, the error reported, when it
// failed.
bool LookUpScriptMethod(const luabind::object& self, const std::string& method, luabind::object& found);

// The one way from the program into script code: runs call(L) after the
// deferred-call queue, inside a protected call (see RunProtected), keeps the
// depth of the Lua stack, and keeps every failure inside. A script error (or
// a value that cannot be called) has been reported by the script host while
// it failed; a result of another type gives the empty value unreported; any
// other exception (an argument of a class never bound, a deleted entity as
// the result) is written to the log as a failed call of `what`. Nothing
// leaves: safe in updates, sweeps and destructors. The result is call's, or
// the empty value of Result.
template <class Result, class Call>
Result GuardedScriptCall(const std::string& what, Call&& call)
{
    lua_State* L = CScriptManager::Instance()->GetState();
    ScriptStackGuard keepDepth(L);
    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        auto body = [&](lua_State* inner) { call(inner); };
        RunProtected(L, 0, 0, body, failure);
        if (failure)
            ReportGuardedFailure(what, failure);
    } else {
        Result result = Result();
        auto body = [&](lua_State* inner) { result = call(inner); };
        RunProtected(L, 0, 0, body, failure);
        if (failure) {
            ReportGuardedFailure(what, failure);
            return Result();
        }
        return result;
    }
}

// Pushes each argument as luabind passes it to a script function: an object
// pointer of a bound class as that class's script object.
template <class... Args>
void PushScriptArguments([[maybe_unused]] lua_State* L, const Args&... args)
{
    (luabind::detail::convert_to_lua(L, args), ...);
}

// Calls a script value with failures kept inside, as GuardedScriptCall:
// pushCall(L) pushes the callee and its arguments (nothing to call nothing,
// silently) inside a protected call, since making them allocates; the callee
// is then called from here (see CallReportingErrors) and its result
// converted inside a protected call again.
template <class Result, class PushCall>
Result CallScriptValue(const std::string& what, PushCall&& pushCall)
{
    lua_State* L = CScriptManager::Instance()->GetState();
    ScriptStackGuard keepDepth(L);
    const int base = lua_gettop(L);
    std::exception_ptr failure;
    auto prepare = [&](lua_State* inner) { pushCall(inner); };
    const bool prepared = RunProtected(L, 0, LUA_MULTRET, prepare, failure);
    if (failure)
        ReportGuardedFailure(what, failure);
    const int nargs = lua_gettop(L) - base - 1;
    if (!prepared || failure || nargs < 0)
        return Result();
    if (CallReportingErrors(L, nargs, 1) != 0)
        return Result();
    if constexpr (!std::is_void_v<Result>) {
        Result result = Result();
        auto convert = [&](lua_State* inner) {
            luabind::object value(luabind::from_stack(inner, 1));
            if constexpr (std::is_same_v<Result, luabind::object>)
                result = value;
            else
                result = luabind::object_cast<Result>(value);
        };
        RunProtected(L, 1, 0, convert, failure);
        if (failure) {
            ReportGuardedFailure(what, failure);
            return Result();
        }
        return result;
    }
}

// Calls the global script function `name` with the arguments in order and
// converts its result to Result (see CallScriptValue). An object pointer of
// a bound class reaches the script as that class's script object.
template <class Result, class... Args>
Result CallScriptFunction(CScriptManager*, const std::string& name, const Args&... args)
{
    return CallScriptValue<Result>(name, [&](lua_State* L) {
        lua_pushlstring(L, name.data(), name.size());
        lua_gettable(L, LUA_GLOBALSINDEX);
        PushScriptArguments(L, args...);
    });
}

// Calls a held script value (a callback a script gave the program) with the
// arguments: a protected call whose failure is reported (see
// CallScriptValue). An empty object (never set) is a failed call too.
template <class Result = void, class... Args>
Result CallScriptObject(const luabind::object& callee, const Args&... args)
{
    return CallScriptValue<Result>("script callback", [&](lua_State* L) {
        if (!callee.is_valid())
            throw std::invalid_argument("no script value is held");
        callee.push(L);
        PushScriptArguments(L, args...);
    });
}

// Calls the method `method` of a held script object (a table or a bound
// object) with the object itself first, then the arguments; a missing method
// is a reported script error (see CallScriptValue).
template <class Result = void, class... Args>
Result CallScriptMethod(const luabind::object& self, const std::string& method, const Args&... args)
{
    return CallScriptValue<Result>(method, [&](lua_State* L) {
        if (!self.is_valid())
            throw std::invalid_argument("no script object is held");
        self.push(L);
        lua_pushlstring(L, method.data(), method.size());
        lua_gettable(L, -2);
        lua_insert(L, -2);
        PushScriptArguments(L, args...);
    });
}

}  // namespace Norvane
