// A control a script made and still holds at exit is deleted when the script
// host closes its state, after other statics have gone.

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/Core/Script/ScriptManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace Norvane;

class CTeardownControl : public CGUIControl
{
public:
    ~CTeardownControl() override { std::fputs("control deleted\n", stderr); }
};

void MakeScriptOwnedControlAndExit()
{
    CScriptManager* scripts = CScriptManager::Instance();
    luabind::module(scripts->GetState())[
        EntityScriptClass<CTeardownControl, CGUIControl>("TestTeardownControl").def(luabind::constructor<>())
    ];
    scripts->DoString("kept = TestTeardownControl() kept:SetAction('x', function() end)");
    std::exit(0);
}

TEST(GUIControlTeardown, ScriptOwnedControlIsDeletedSafelyAtExit)
{
    EXPECT_EXIT(MakeScriptOwnedControlAndExit(), ::testing::ExitedWithCode(0), "control deleted\n");
}

}  // namespace
