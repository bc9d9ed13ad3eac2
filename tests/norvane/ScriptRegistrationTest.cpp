#include "Norvane/Core/Registration/ScriptRegistrationList.h"
#include "Norvane/Core/Script/ScriptManager.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <string>
#include <vector>

namespace {

using namespace Norvane;

std::vector<std::string> FilledSlots()
{
    std::vector<std::string> names;
    for (auto slot = ScriptRegistrationSlotsBegin(); slot != ScriptRegistrationSlotsEnd(); ++slot)
        if (slot->function)
            names.push_back(slot->name);
    return names;
}

TEST(ScriptRegistration, ListHoldsEverySlotInItsFixedOrder)
{
    std::vector<std::string> names;
    for (auto slot = ScriptRegistrationSlotsBegin(); slot != ScriptRegistrationSlotsEnd(); ++slot)
        names.push_back(slot->name);
    ASSERT_EQ(49u, names.size());
    EXPECT_EQ("RegisterTimerBindings", names[0]);
    EXPECT_EQ("RegisterEntityBindings", names[3]);
    EXPECT_EQ("RegisterConsoleBindings", names[21]);
    EXPECT_EQ("RegisterPlayerBindings", names[29]);
    EXPECT_EQ("RegisterGameStateBindings", names[37]);
    EXPECT_EQ("RegisterGameManagerBindings", names[44]);
    EXPECT_EQ("RegisterDesktopBindings", names[48]);
}

TEST(ScriptRegistration, AllRunOnceInListOrderBeforeTheFirstChunk)
{
    CScriptManager* scripts = CScriptManager::Instance();
    // The chunk itself records what it sees of the bindings.
    scripts->DoString("registration_seen_entity = type(CEntity) registration_seen_timer = type(Timer)");
    lua_State* L = scripts->GetState();
    lua_getglobal(L, "registration_seen_entity");
    EXPECT_STREQ("userdata", lua_tostring(L, -1));
    lua_getglobal(L, "registration_seen_timer");
    EXPECT_STREQ("function", lua_tostring(L, -1)) << "the game's delayed call, registered later, wins the name";
    lua_pop(L, 2);

    EXPECT_EQ(FilledSlots(), CompletedScriptRegistrations());
    scripts->DoString("local x = 1");
    scripts->CallFunction("print");
    EXPECT_EQ(FilledSlots(), CompletedScriptRegistrations());
}

}  // namespace
