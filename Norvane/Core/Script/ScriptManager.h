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

#include <luabind/luabind.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

struct lua_State;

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
        return SetGlobal(name, luabind::object(GetState(), value));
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

    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

private:
    CScriptManager();
    ~CScriptManager();

    // Shared tail of DoString and DoFile: runs a loaded chunk or reports
    // the load error (load result in status).
    void RunLoadedChunk(int status);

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

// found := self[method], looked up in a protected call: indexing nil, a
// number or an object whose lookup fails raises a script error, which
// outside one would end the program. False, the error reported, when it
// failed.
bool LookUpScriptMethod(const luabind::object& self, const std::string& method, luabind::object& found);

// The one way from the program into script code: runs call(L) after the
// deferred-call queue, keeps the depth of the Lua stack, and keeps every
// failure inside. A script error (or a value that cannot be called) has
// been reported by the script host while it failed; a result of another
// type gives the empty value unreported; any other exception (an argument of
// a class never bound, a deleted entity as the result) is written to the log
// as a failed call of `what`. Nothing leaves: safe in updates, sweeps and
// destructors. The result is call's, or the empty value of Result.
template <class Result, class Call>
Result GuardedScriptCall(const std::string& what, Call&& call)
{
    lua_State* L = CScriptManager::Instance()->GetState();
    ScriptStackGuard keepDepth(L);
    try {
        return call(L);
    } catch (const luabind::error&) {
        // Reported by ScriptErrorCallback while the call failed.
    } catch (const luabind::cast_failed&) {
        // A result of another type: the empty value, as for no result.
    } catch (const std::exception& failure) {
        LogScriptCallFailure(what, failure);
    } catch (...) {
        LogScriptCallFailure(what, std::runtime_error("unknown exception"));
    }
    return Result();
}

// Calls the global script function `name` with the arguments in order and
// converts its result to Result (see GuardedScriptCall). An object pointer of
// a bound class reaches the script as that class's script object.
template <class Result, class... Args>
Result CallScriptFunction(CScriptManager* manager, const std::string& name, const Args&... args)
{
    return GuardedScriptCall<Result>(name, [&](lua_State* L) -> Result {
        if (!manager->PushGlobal(name))
            return Result();
        luabind::object function(luabind::from_stack(L, -1));
        if constexpr (std::is_void_v<Result>)
            luabind::call_function<void>(function, args...);
        else
            return luabind::call_function<Result>(function, args...);
    });
}

// Calls a held script value (a callback a script gave the program) with the
// arguments: a protected call whose failure is reported (see
// GuardedScriptCall). An empty object (never set) is a failed call too.
template <class Result = void, class... Args>
Result CallScriptObject(const luabind::object& callee, const Args&... args)
{
    return GuardedScriptCall<Result>("script callback", [&](lua_State*) -> Result {
        if (!callee.is_valid())
            throw std::invalid_argument("no script value is held");
        if constexpr (std::is_void_v<Result>)
            luabind::call_function<void>(callee, args...);
        else
            return luabind::call_function<Result>(callee, args...);
    });
}

// Calls the method `method` of a held script object (a table or a bound
// object) with the object itself first, then the arguments; a missing method
// is a reported script error (see GuardedScriptCall).
template <class Result = void, class... Args>
Result CallScriptMethod(const luabind::object& self, const std::string& method, const Args&... args)
{
    return GuardedScriptCall<Result>(method, [&](lua_State*) -> Result {
        if (!self.is_valid())
            throw std::invalid_argument("no script object is held");
        luabind::object function;
        if (!LookUpScriptMethod(self, method, function))
            return Result();
        // luabind's void calls happen in a destructor that may not throw, so
        // a failing method would end the program: the result is taken as an
        // object and dropped instead.
        if constexpr (std::is_void_v<Result>)
            luabind::object ignored = luabind::call_function<luabind::object>(function, self, args...);
        else
            return luabind::call_function<Result>(function, self, args...);
    });
}

}  // namespace Norvane
