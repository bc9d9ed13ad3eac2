#include "Norvane/Core/FileUtilsBindings.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

// The game's registrations bring the file helpers and their list classes;
// a test of the engine alone declares them itself, once per state.
void DeclareFileHelpers(lua_State* L)
{
    lua_getglobal(L, "vector_string");
    const bool missing = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (missing)
        Norvane::RegisterFileUtilsBindings(L);
}


class FileUtilsBindingsTest : public ::testing::Test {
protected:
    FileUtilsBindingsTest() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        luabind::open(L);
        Norvane::RegisterFileUtilsBindings(L);
    }
    ~FileUtilsBindingsTest() override { lua_close(L); }

    // Runs a chunk; returns its error message, empty on success.
    std::string Run(const std::string& chunk)
    {
        if (luaL_dostring(L, chunk.c_str()) == 0)
            return std::string();
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return message;
    }
    std::string Global(const char* name)
    {
        return luabind::object_cast<std::string>(luabind::globals(L)[name]);
    }

    lua_State* L;
};

TEST_F(FileUtilsBindingsTest, ScriptsCallTheHelpersWithTheirArgumentOrder)
{
    ASSERT_EQ("", Run(R"(
        local parts = ExplodeString("go  north ", " ")
        exploded = parts:size() .. ":" .. parts:get(0) .. "," .. parts:get(1) .. "," .. parts:get(2)
        path = ExtractFilePath("data\\Tex/a.b.PNG") .. "|" .. ExtractFileName("data/a.b.PNG") .. "|" ..
               ExtractFileExtention("data/a.b.PNG")
        local list = vector_string()
        list:push_back("a") list:push_back("b") list:push_back("c")
        list:erase(1)
        edited = list:get(0) .. list:get(1) .. list:size()
        list:clear()
        edited = edited .. list:size()
    )"));
    EXPECT_EQ("3:go,north,", Global("exploded"));
    EXPECT_EQ("data\\Tex|a.b|PNG", Global("path"));
    EXPECT_EQ("ac20", Global("edited"));
}

TEST_F(FileUtilsBindingsTest, FoldersAndToolsReachScripts)
{
    TempDir temp;
    temp.Put("Tools/Hammer/HammerInvIcon.png");
    temp.Put("Tools/Hammer/HammerWndIcon.png");
    temp.Put("Tools/Rope/RopeInv.png");
    temp.Put("Tools/Rope/RopeWnd.png");
    luabind::globals(L)["root"] = temp.Path();

    ASSERT_EQ("", Run(R"(
        exists = tostring(IsFileExists(root .. "\\TOOLS")) .. tostring(IsFileExists(root .. "/none"))
        files = ParseDirectory(root .. "/Tools/Rope"):size()
        local tools = ParseToolsDirectory(root .. "/Tools")
        local tool = tools:get(0)
        found = tools:size() .. tool.toolName .. "|" .. tool.toolInvPath
        local custom = ParseToolsDirectory(root .. "/Tools/", "Inv", "Wnd")
        found = found .. "|" .. custom:size() .. custom:get(0).toolName
        files = tostring(files)
    )"));
    EXPECT_EQ("truefalse", Global("exists"));
    EXPECT_EQ("2", Global("files"));
    std::string native = temp.Path();
    std::replace(native.begin(), native.end(), '/', '\\');
    EXPECT_EQ("1Hammer|" + native + "\\Tools\\Hammer\\HammerInvIcon.png|1Rope", Global("found"));
}

TEST_F(FileUtilsBindingsTest, FailuresBecomeScriptErrors)
{
    EXPECT_NE(std::string::npos, Run("ParseToolsDirectory('/no/such/tools')").find("/no/such/tools"));
    EXPECT_NE("", Run("local l = vector_string() l:push_back('x') return l:get(1)"));
    EXPECT_NE("", Run("vector_string():erase(-1)"));
    TempDir temp;
    temp.Put("T/A/AInvIcon.png");
    temp.Put("T/A/AWndIcon.png");
    luabind::globals(L)["root"] = temp.Path();
    EXPECT_NE("", Run("ParseToolsDirectory(root .. '/T'):get(1)"));
    EXPECT_EQ("", Run("assert(ParseToolsDirectory(root .. '/T'):get(0).toolName == 'A')"));
}

// Indexes are checked as the script's number, not after a cut to 32 bits
// (2^32 and 2^40 would become 0), and a tool record's fields only read.
// Each refused call is a script error that leaves the lists as they were.
TEST_F(FileUtilsBindingsTest, OutOfRangeIndexesAndToolFieldWritesAreScriptErrors)
{
    TempDir temp;
    temp.Put("T/A/AInvIcon.png");
    temp.Put("T/A/AWndIcon.png");
    luabind::globals(L)["root"] = temp.Path();
    ASSERT_EQ("", Run("list = vector_string() list:push_back('only') tools = ParseToolsDirectory(root .. '/T')"));
    const char* const refused[] = {
        "return list:get(2^40)",
        "return list:get(2^32)",
        "return list:get(-2^32)",
        "return list:get(0/0)",
        "return list:get(1/0)",
        "return list:get(-0.5)",
        "list:erase(2^40)",
        "list:erase(0/0)",
        "return tools:get(2^32)",
        "return tools:get(0/0)",
        "tools:get(0).toolName = 'x'",
        "tools:get(0).toolInvPath = 'x'",
        "tools:get(0).toolWindowPath = 'x'",
    };
    for (const char* chunk : refused) {
        SCOPED_TRACE(chunk);
        EXPECT_NE("", Run(chunk));
        EXPECT_EQ("", Run("assert(list:size() == 1 and list:get(0) == 'only')"));
        EXPECT_EQ("", Run("local t = tools:get(0) assert(tools:size() == 1 and t.toolName == 'A' and "
                          "t.toolInvPath:find('AInvIcon') and t.toolWindowPath:find('AWndIcon'))"));
    }
    EXPECT_EQ("", Run("assert(list:get(0.0) == 'only') list:erase(0) assert(list:size() == 0)"));
}

// Through the program's script host: results come back, and a tools folder
// that cannot be read is a script error shown on the console.
TEST(FileUtilsScriptHost, HelpersAnswerScriptsAndFailuresAreScriptErrors)
{
    TempDir temp;
    CLog::Instance().Open(temp.Path() + "/Log.html");
    std::vector<std::string> console;
    Norvane::CScriptManager::SetConsole([&](const std::string& line) { console.push_back(line); }, [] {});
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    DeclareFileHelpers(scripts->GetState());

    scripts->DoString("host_extension = ExtractFileExtention('data\\Textures\\bg.PNG')");
    EXPECT_EQ("PNG", luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["host_extension"]));
    EXPECT_TRUE(console.empty());

    scripts->DoString("ParseToolsDirectory('" + temp.Path() + "/NoTools')");
    ASSERT_FALSE(console.empty());
    EXPECT_NE(std::string::npos, console.front().find(temp.Path() + "/NoTools")) << console.front();
    Norvane::CScriptManager::SetConsole(nullptr, nullptr);
}

}  // namespace
