#include <gtest/gtest.h>

#include "Norvane/AppKit/ControlRegistry.h"
#include "framework/GUIEntityList.h"

namespace {

// Controls and GUI entities may be globals of other files, made before the
// program's entry in an order the linker picks: the containers must be
// usable from the first static initialiser on.
struct EarlyMember
{
    EarlyMember()
    {
        Norvane::GUIControlRegistry().push_back(fakeControl());
        TIRQFramework::GUIEntityList().push_back(fakeEntity());
    }
    ~EarlyMember()
    {
        Norvane::GUIControlRegistry().pop_back();
        TIRQFramework::GUIEntityList().pop_back();
    }
    static Norvane::CGUIControl* fakeControl() { return reinterpret_cast<Norvane::CGUIControl*>(&tag); }
    static TIRQFramework::CGUIEntity* fakeEntity() { return reinterpret_cast<TIRQFramework::CGUIEntity*>(&tag); }
    static int tag;
};
int EarlyMember::tag = 0;
EarlyMember earlyMember;

TEST(GUIRegistries, HoldMembersAddedByStaticInitialisers)
{
    ASSERT_FALSE(Norvane::GUIControlRegistry().empty());
    EXPECT_EQ(EarlyMember::fakeControl(), Norvane::GUIControlRegistry().back());
    ASSERT_FALSE(TIRQFramework::GUIEntityList().empty());
    EXPECT_EQ(EarlyMember::fakeEntity(), TIRQFramework::GUIEntityList().back());
}

}  // namespace
