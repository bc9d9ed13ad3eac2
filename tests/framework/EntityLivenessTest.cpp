// An entity's live id and its own hidden and paused flags.

#include <gtest/gtest.h>

#include <algorithm>

#include "Norvane/Engine/EntityRef.h"
#include "support/EntityTestSupport.h"

using TIRQFramework::CEntity;

namespace {

// Notes whether the virtual Hide, Show, Stop or Go ran.
class VirtualsProbe : public CEntity
{
public:
    void Hide() override { ++virtualCalls; CEntity::Hide(); }
    void Show() override { ++virtualCalls; CEntity::Show(); }
    void Stop() override { ++virtualCalls; CEntity::Stop(); }
    void Go() override { ++virtualCalls; CEntity::Go(); }
    int virtualCalls = 0;
};

TEST(EntityLiveness, IdsAnswerWhileTheEntityLivesAndNeverAgain)
{
    testsupport::TestEngine engine;
    CEntity* swept = new CEntity;
    CEntity* own = new CEntity;
    const std::uint64_t sweptId = swept->GetLiveId();
    const std::uint64_t ownId = own->GetLiveId();
    EXPECT_NE(0u, sweptId);
    EXPECT_NE(sweptId, ownId);
    EXPECT_EQ(swept, CEntity::FindLive(sweptId));
    EXPECT_EQ(nullptr, CEntity::FindLive(0));

    Norvane::CEntityRef<CEntity> ref(swept);
    engine.Manager().RegisterEntity(swept);
    EXPECT_TRUE(swept->IsRegistered());
    EXPECT_FALSE(own->IsRegistered());
    engine.Manager().Update(0);
    swept->Destroy();
    EXPECT_EQ(swept, ref.Get()) << "destroyed but not yet swept";
    engine.Manager().Update(0);
    EXPECT_EQ(nullptr, CEntity::FindLive(sweptId));
    EXPECT_EQ(nullptr, ref.Get());
    EXPECT_TRUE(ref.Refers(swept));

    delete own;
    EXPECT_EQ(nullptr, CEntity::FindLive(ownId));
    // Later entities reuse the slots, never the ids.
    for (int i = 0; i < 100; ++i) {
        CEntity later;
        EXPECT_NE(sweptId, later.GetLiveId());
        EXPECT_NE(ownId, later.GetLiveId());
        EXPECT_EQ(nullptr, ref.Get());
    }
}

TEST(EntityFlags, OwnHiddenAndPausedFlagsWithoutTheVirtuals)
{
    testsupport::TestEngine engine;
    CEntity parent;
    VirtualsProbe child;
    child.AttachTo(&parent);
    const auto& drawList = engine.Manager().GetDrawList();
    auto drawn = [&](const CEntity& e) { return std::find(drawList.begin(), drawList.end(), &e) != drawList.end(); };
    ASSERT_TRUE(drawn(child));

    child.SetHiddenFlag(true);
    EXPECT_TRUE(child.GetHiddenFlag());
    EXPECT_TRUE(child.IsHidden());
    EXPECT_FALSE(drawn(child));
    parent.Hide();
    child.SetHiddenFlag(false);
    EXPECT_FALSE(child.GetHiddenFlag());
    EXPECT_TRUE(child.IsHidden()) << "hidden through its parent";
    parent.Show();
    EXPECT_TRUE(drawn(child));

    child.SetPausedFlag(true);
    EXPECT_TRUE(child.GetPausedFlag());
    EXPECT_TRUE(child.IsPaused());
    parent.Stop();
    child.SetPausedFlag(false);
    EXPECT_FALSE(child.GetPausedFlag());
    EXPECT_TRUE(child.IsPaused()) << "paused through its parent";
    EXPECT_EQ(0, child.virtualCalls);
    child.Detach();
}

}  // namespace
