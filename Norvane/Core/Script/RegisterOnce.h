#pragma once
// Bindings are made once per Lua state. The state lives as long as the
// process, while the objects that bind into it (an application, a
// subsystem) may be made again: a second registration of a class would break
// luabind's casts to it, and a second one of a free function makes every call
// to it ambiguous.

#include <luabind/lua_include.hpp>

namespace Norvane {

// True the first time it is asked for key in L (which then remembers it).
inline bool FirstRegistration(lua_State* L, const char* key)
{
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    const bool registered = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (registered)
        return false;
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, key);
    return true;
}

}  // namespace Norvane
