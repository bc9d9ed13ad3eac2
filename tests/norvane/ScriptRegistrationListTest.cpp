// The engine's registration list: its own slots are filled, the game's are
// filled through the hook a library above installs.
#include "Norvane/Core/Registration/ScriptRegistrationList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Norvane;

// This is the function whose address the hook gives out; it does nothing when called.
void GameMenu() {}

// The hook answers only two slot names and gives nullptr for any other, which leaves those slots
// as they were.
ScriptRegistrationFunction MenuAndTimer(const char* name)
{
    if (std::strcmp(name, "RegisterMenuScreenBindings") == 0 || std::strcmp(name, "RegisterTimerBindings") == 0)
        return &GameMenu;
    return nullptr;
}

TEST(ScriptRegistrationList, AHookFillsOnlyTheSlotsTheEngineLeavesEmpty)
{
    int empty = 0;
    for (auto slot = ScriptRegistrationSlotsBegin(); slot != ScriptRegistrationSlotsEnd(); ++slot)
        empty += ScriptRegistrationFor(*slot) == nullptr;
    // Without a hook, exactly 15 slots have no function.
    EXPECT_EQ(15, empty) << "without a hook the game's slots stay empty";

    SetScriptRegistrationHook(&MenuAndTimer);
    for (auto slot = ScriptRegistrationSlotsBegin(); slot != ScriptRegistrationSlotsEnd(); ++slot) {
        const std::string name = slot->name;
        if (name == "RegisterMenuScreenBindings")
            EXPECT_EQ(&GameMenu, ScriptRegistrationFor(*slot));
        else if (name == "RegisterTimerBindings")
            EXPECT_EQ(slot->function, ScriptRegistrationFor(*slot)) << "the engine's own function is kept";
        else if (!slot->function)
            EXPECT_EQ(nullptr, ScriptRegistrationFor(*slot)) << name;
    }
    // The hook is removed so that it does not stay installed after this test.
    SetScriptRegistrationHook(nullptr);
}

}  // namespace
