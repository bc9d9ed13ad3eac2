// The game when script code fails where the program cannot expect it: the
// frame loop under finalizers (__gc) that raise at whatever allocation the
// collector steps on, and an error that escapes every protected call, which
// ends the game after its log row and the players' save.

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <filesystem>
#include <string>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameManager.h"
#include "support/FileContents.h"
#include "support/LogInTempFolder.h"
#include "support/LogText.h"
#include "support/RaisingGarbage.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using Norvane::CScriptManager;

const char kFailureScript[] = R"(
function StartApplication() end
subtitlesFrames = 0
subtitles_timer = {}
function subtitles_timer:Update(dt) subtitlesFrames = subtitlesFrames + 1 end
)";

// Read through the host's protected read: any allocation may fall on a step.
int ScriptInteger(const char* name)
{
    for (;;) {
        if (auto value = luabind::object_cast_nothrow<int>(CScriptManager::Instance()->GetGlobal(name)))
            return *value;
    }
}

class GameAppScriptFailureTest : public ::testing::Test
{
protected:
    GameAppScriptFailureTest()
    {
        m_folder.Put("data/Scripts/Constants.lua", kFailureScript);
        std::filesystem::current_path(m_folder.Path());
    }
    ~GameAppScriptFailureTest() override { std::filesystem::current_path(m_previous); }

    std::string UsersFile() const
    {
        return m_folder.Path() + "/data-home/Taldor Game Studios/Vantrel Quillmere/SE/data/users.xml";
    }

    std::filesystem::path m_previous = std::filesystem::current_path();
    TempDir m_folder{TempDir::sharedWithDeathTest};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_folder.Path() + "/data-home"};
};

TEST_F(GameAppScriptFailureTest, FramesGoOnWhileFinalizersRaiseAndTheErrorsAreLogged)
{
    GameApp app;
    ASSERT_TRUE(app.Initiate());
    testsupport::LogInTempFolder log;
    CScriptManager* scripts = CScriptManager::Instance();
    lua_State* L = scripts->GetState();
    scripts->DoString(raising_garbage::kScript);

    int frames = 0;
    for (; ScriptInteger("finalizerRuns") < 3000 && frames < 20000; ++frames) {
        lua_gc(L, LUA_GCRESTART, 0);  // the collector steps at the frame's first allocation
        app.Update(0.01f);
    }
    EXPECT_EQ(3000, ScriptInteger("finalizerRuns")) << "after " << frames << " frames";
    EXPECT_NE(std::string::npos, log.Text().find("finalizer raised"));

    const int before = ScriptInteger("subtitlesFrames");
    app.Update(0.01f);
    app.Update(0.01f);
    EXPECT_EQ(before + 2, ScriptInteger("subtitlesFrames")) << "the frames call the scripts again";
    scripts->DoString("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) collectgarbage('restart')");
}

// An error raised outside every protected call is Lua's panic: the program
// ends with code 1, but the error has its row in the log first and the
// players are saved.
TEST_F(GameAppScriptFailureTest, AnUnprotectedErrorIsLoggedAndThePlayersAreSavedBeforeTheEnd)
{
    const std::string logPath = m_folder.Path() + "/PanicLog.html";
    EXPECT_EXIT(
        {
            GameApp app;
            if (!app.Initiate())
                std::exit(3);
            CLog::Instance().Open(logPath);
            if (!CGameManager::Instance().AddPlayer("Kept Through Panic"))
                std::exit(4);
            // Only the save at the end can write the list again.
            std::filesystem::remove(UsersFile());
            lua_State* L = CScriptManager::Instance()->GetState();
            lua_pushliteral(L, "raised outside every protection");
            lua_error(L);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "PANIC: unprotected error in call to Lua API \\(raised outside every protection\\)");

    const std::string page = FileContents(logPath);
    EXPECT_TRUE(InOrder(page, {"Error:</FONT>", "unprotected error in call to Lua API (raised outside every protection)"}))
        << page;
    EXPECT_NE(std::string::npos, FileContents(UsersFile()).find("Kept Through Panic"));
}

}  // namespace
