#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
extern "C" {
#include <lua.h>
#include <lualib.h>
#include <lauxlib.h>
}

// The luabind build must agree with the Lua runtime we link.
TEST(Toolchain, LuabindRunsOnLua51)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luabind::open(L);
    luabind::module(L)[luabind::def("twice", +[](int x) { return 2 * x; })];
    ASSERT_EQ(0, luaL_dostring(L, "result = twice(21)"));
    EXPECT_EQ(42, luabind::object_cast<int>(luabind::globals(L)["result"]));
    lua_close(L);
}
