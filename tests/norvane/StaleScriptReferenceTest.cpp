// Script references to objects that are gone: comparing and printing them is
// harmless, and any call through them is a reported script error, for
// entities and for counted animations alike.

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Graphics/Animation.h"
#include "Norvane/Graphics/AnimationScriptHolder.h"
#include "support/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Norvane;

class StaleScriptReferenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
    }

    void TearDown() override
    {
        CScriptManager::SetConsole(nullptr, nullptr);
        scripts->DoString("stale = nil live = nil collectgarbage('collect')");
    }

    // Runs the checks on the global "stale" against the global "live" of
    // the same kind; message is what a call through "stale" must raise.
    void ExpectHarmlessButRefused(const std::string& call, const std::string& message)
    {
        scripts->DoString(
            "assert(type(tostring(stale)) == 'string', 'tostring')\n"
            "assert(stale ~= live and live ~= stale, 'equal to a live one')\n"
            "assert(live == live, 'a live one equals itself')\n"
            "local ok, message = pcall(function() return " + call + " end)\n"
            "assert(not ok, 'the call went through')\n"
            "staleMessage = message\n");
        ASSERT_TRUE(console.empty()) << console.front();
        const std::string got = luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["staleMessage"]);
        EXPECT_NE(std::string::npos, got.find(message)) << got;
    }

    // Publishes "live" and, after deleting it, "gone" as "stale".
    template <class T>
    void PublishThenDelete(T* gone, T& live)
    {
        lua_State* L = scripts->GetState();
        luabind::globals(L)["stale"] = gone;
        luabind::globals(L)["live"] = &live;
        delete gone;
    }

    testsupport::LogInTempFolder log;
    testsupport::TestEngine engine;
    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> console;
};

TEST_F(StaleScriptReferenceTest, Entity)
{
    TIRQFramework::CEntity live;
    PublishThenDelete(new TIRQFramework::CEntity, live);
    ExpectHarmlessButRefused("stale:GetX()", "attempt to use a deleted entity (CEntity)");
    ExpectHarmlessButRefused("live:AttachTo(stale)", "attempt to use a deleted entity (CEntity)");
}

TEST_F(StaleScriptReferenceTest, CountedAnimation)
{
    CAnimation live(CResourceManager::TexturePointer(), 1, 1, 0, 0, 8, 8);
    PublishThenDelete(new CAnimation(CResourceManager::TexturePointer(), 1, 1, 0, 0, 8, 8), live);
    ExpectHarmlessButRefused("stale:GetFrames()", "attempt to use a deleted animation");
    ExpectHarmlessButRefused("SetSpriteColor(stale, '0x80FF0000')", "attempt to use a deleted animation");
}

}  // namespace
