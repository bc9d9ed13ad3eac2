#include <cmath>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "Norvane/Core/Geometry.h"
#include "framework/Effector.h"
#include "support/EntityTestSupport.h"

using TIRQFramework::CEffector;
using TIRQFramework::CEntity;
using testsupport::EventLog;
using testsupport::RecordingEntity;
using testsupport::TestEngine;

namespace {

const float kQuarterTurn = 1.5707963267948966f;

bool InDrawList(Norvane::CEntityManager& manager, const CEntity& e)
{
    const auto& list = manager.GetDrawList();
    return std::find(list.begin(), list.end(), &e) != list.end();
}

class EntityTest : public ::testing::Test
{
protected:
    EventLog log;  // outlives the engine, whose entities write to it
    TestEngine engine;
    Norvane::CEntityManager& manager = engine.Manager();
};

// ---- Screen values ----

struct Transform { float x, y, angle, scaleX, scaleY; };
struct ScreenCase {
    const char* what;
    Transform root, mid;
    float leafX, leafY;
    float scrX, scrY, scrAngle, scrScaleX, scrScaleY;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScreenValuesTest : public ::testing::TestWithParam<ScreenCase>
{
};

void Apply(CEntity& e, const Transform& t)
{
    e.SetXY(t.x, t.y);
    e.SetAngle(t.angle);
    e.SetScaleX(t.scaleX);
    e.SetScaleY(t.scaleY);
}

TEST_P(ScreenValuesTest, LeafFollowsRotatedAndScaledParents)
{
    const ScreenCase& c = GetParam();
    CEntity root, mid, leaf;  // no engine: screen values need none
    Apply(root, c.root);
    Apply(mid, c.mid);
    mid.AttachTo(&root);
    leaf.AttachTo(&mid);
    leaf.SetXY(c.leafX, c.leafY);

    EXPECT_NEAR(c.scrX, leaf.GetScrX(), 1e-3f);
    EXPECT_NEAR(c.scrY, leaf.GetScrY(), 1e-3f);
    EXPECT_NEAR(c.scrAngle, leaf.GetScrAngle(), 1e-5f);
    EXPECT_NEAR(c.scrScaleX, leaf.GetScrScaleX(), 1e-5f);
    EXPECT_NEAR(c.scrScaleY, leaf.GetScrScaleY(), 1e-5f);

    // The setters invert the getters under the same chain.
    leaf.SetScrXY(-7.5f, 12.25f);
    EXPECT_NEAR(-7.5f, leaf.GetScrX(), 1e-3f);
    EXPECT_NEAR(12.25f, leaf.GetScrY(), 1e-3f);
    leaf.SetScrScale(3.0f);
    EXPECT_NEAR(3.0f, leaf.GetScrScaleX(), 1e-5f);
    EXPECT_NEAR(3.0f, leaf.GetScrScaleY(), 1e-5f);
    leaf.SetScrAngle(0.25f);
    EXPECT_NEAR(0.25f, leaf.GetScrAngle(), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Chains, ScreenValuesTest, ::testing::Values(
    ScreenCase{"plain offsets", {100, 50, 0, 1, 1}, {10, 20, 0, 1, 1}, 1, 2,
               111, 72, 0, 1, 1},
    // Root turns a quarter and doubles: mid lands at (100, 70) facing a half
    // turn at scale 1; the leaf's +x then points to screen -x.
    ScreenCase{"two quarter turns", {100, 50, kQuarterTurn, 2, 2}, {10, 0, kQuarterTurn, 0.5f, 0.5f}, 4, 0,
               96, 70, 2 * kQuarterTurn, 1, 1},
    // Uneven root scale (2, 3); mid at (2, 3) turned a quarter: its local x
    // goes down the screen scaled by 2, its local y goes left scaled by 3.
    ScreenCase{"uneven scale then turn", {0, 0, 0, 2, 3}, {1, 1, kQuarterTurn, 1, 1}, 1, 2,
               -4, 5, kQuarterTurn, 2, 3}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// With even scales an entity's frame is an ordinary affine transform, so the
// screen position must agree with the composed matrices of its ancestors.
TEST(EntityScreenValues, EvenScaledChainsAgreeWithComposedMatrices)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-300, 300), angle(-7, 7), scale(0.1f, 4);
    for (int trial = 0; trial < 50; ++trial) {
        CEntity root, mid, leaf;
        mid.AttachTo(&root);
        leaf.AttachTo(&mid);
        Norvane::SAffineMatrix toScreen;  // maps the leaf's local frame (its parent's space)
        for (CEntity* e : {&mid, &root}) {
            const float x = position(random), y = position(random), a = angle(random), s = scale(random);
            e->SetXY(x, y);
            e->SetAngle(a);
            e->SetScale(s);
            Norvane::SAffineMatrix local;
            local.Scale(s, s);
            local.Rotate(a);
            local.Translate(x, y);
            toScreen.Multiply(local);
        }
        const float x = position(random), y = position(random);
        leaf.SetXY(x, y);
        EXPECT_NEAR(toScreen.a * x + toScreen.c * y + toScreen.tx, leaf.GetScrX(), 0.05f) << trial;
        EXPECT_NEAR(toScreen.b * x + toScreen.d * y + toScreen.ty, leaf.GetScrY(), 0.05f) << trial;
    }
}

TEST(EntityScreenValues, DepthOpacityAndUnrotatedPositionCompose)
{
    CEntity root, child;
    root.SetXY(10, 20);
    root.SetZ(5);
    root.SetOpacity(0.5f);
    root.SetAngle(kQuarterTurn);
    root.SetScaleX(2);
    root.SetScaleY(4);
    child.AttachTo(&root);
    child.SetXY(3, 1);
    child.SetZ(-2);
    child.SetOpacity(0.5f);

    EXPECT_FLOAT_EQ(3, child.GetScrZ());
    EXPECT_FLOAT_EQ(0.25f, child.GetScrOpacity());
    EXPECT_FLOAT_EQ(16, child.GetScrXUnrotated());
    EXPECT_FLOAT_EQ(24, child.GetScrYUnrotated());
    EXPECT_FLOAT_EQ(4, child.GetScrScale());

    child.SetScrZ(0);
    EXPECT_FLOAT_EQ(-5, child.GetZ());
    // The screen opacity is clamped before it is divided out.
    child.SetScrOpacity(2.0f);
    EXPECT_FLOAT_EQ(2.0f, child.GetOpacity());
    EXPECT_FLOAT_EQ(1.0f, child.GetScrOpacity());
    child.SetOpacity(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, child.GetOpacity());
}

TEST(EntityScreenValues, PositionVectorIsTheLocalPosition)
{
    CEntity root, child;
    root.SetXY(100, 200);
    root.SetScale(2);
    child.AttachTo(&root);
    child.SetXY(3, -4);

    for (palVector pos : {child.GetPos(), child.GetPosition()}) {
        EXPECT_EQ(3, pos.x);
        EXPECT_EQ(-4, pos.y);
    }
    child.SetScrXY(50, 60);
    EXPECT_EQ(child.GetX(), child.GetPos().x);
    EXPECT_EQ(child.GetY(), child.GetPosition().y);
}

TEST(EntityLayer, EffectiveLayerIsNearestNonZeroUpTheChain)
{
    struct Case { float root, mid, leaf, expected; };
    const Case cases[] = {
        {5, 0, 0, 5},
        {5, -2, 0, -2},  // a negative layer counts as set
        {5, 3, 7, 7},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CEntity root, mid, leaf;
        mid.AttachTo(&root);
        leaf.AttachTo(&mid);
        root.SetLayer(c.root);
        mid.SetLayer(c.mid);
        leaf.SetLayer(c.leaf);
        EXPECT_EQ(c.expected, leaf.GetLayer()) << c.root << "/" << c.mid << "/" << c.leaf;
    }
}

// ---- Tree ----

TEST(EntityTree, FullNameAndReattachMovesToEnd)
{
    CEntity root, a, b;
    root.SetName("menu");
    a.SetName("play");
    b.SetName("quit");
    a.AttachTo(&root);
    b.AttachTo(&root);
    EXPECT_EQ("menu.play", a.GetFullName());
    EXPECT_EQ("menu", root.GetFullName());

    a.AttachTo(&root);
    EXPECT_EQ((CEntity::ChildList{&b, &a}), root.GetChilds());

    a.AttachTo(nullptr);
    EXPECT_EQ(&root, a.GetParent());
}

TEST(EntityTree, AttachingIntoOwnSubtreeIsRefusedWithAWarning)
{
    testsupport::LogInTempFolder log;
    CEntity root, child, grandchild;
    root.SetName("root");
    grandchild.SetName("leaf");
    child.AttachTo(&root);
    grandchild.AttachTo(&child);

    root.AttachTo(&grandchild);
    root.AttachTo(&root);
    EXPECT_EQ(nullptr, root.GetParent());
    EXPECT_EQ(&child, grandchild.GetParent());
    EXPECT_FLOAT_EQ(0, grandchild.GetScrX());  // no endless walk up the chain
    EXPECT_NE(std::string::npos,
              log.Text().find("Entity \"root\" cannot be attached to itself or to its "
                                      "descendant \"root..leaf\"."));
}

TEST(EntityTree, DeletingParentLeavesChildrenAsRootsWithLocalValues)
{
    CEntity child;
    {
        CEntity parent;
        parent.SetXY(100, 100);
        child.AttachTo(&parent);
        child.SetXY(5, 6);
        EXPECT_FLOAT_EQ(105, child.GetScrX());
    }
    EXPECT_EQ(nullptr, child.GetParent());
    EXPECT_FLOAT_EQ(5, child.GetScrX());
    EXPECT_FLOAT_EQ(6, child.GetScrY());
}

TEST(EntityTree, DestroyMarksTheSubtreeAsItIsNow)
{
    CEntity root, child, grandchild, late;
    child.AttachTo(&root);
    grandchild.AttachTo(&child);
    root.Destroy();
    late.AttachTo(&root);

    EXPECT_FALSE(root.IsAlive());
    EXPECT_FALSE(child.IsAlive());
    EXPECT_FALSE(grandchild.IsAlive());
    EXPECT_TRUE(late.IsAlive());
    EXPECT_EQ(&root, child.GetParent());  // nothing is detached
}

class SlowEffector : public CEffector
{
};

TEST(EntityTree, DestroyChildrenAndDestroyEffectors)
{
    CEntity root, plain1, plain2;
    CEffector effector;
    SlowEffector derivedEffector;
    plain1.AttachTo(&root);
    effector.AttachTo(&root);
    plain2.AttachTo(&root);
    derivedEffector.AttachTo(&root);

    root.DestroyEffectors();
    EXPECT_EQ((CEntity::ChildList{&plain1, &plain2}), root.GetChilds());
    EXPECT_FALSE(effector.IsAlive());
    EXPECT_FALSE(derivedEffector.IsAlive());
    EXPECT_EQ(nullptr, derivedEffector.GetParent());
    EXPECT_TRUE(plain1.IsAlive());

    root.DestroyChildren();
    EXPECT_FALSE(root.HasChilds());
    EXPECT_FALSE(plain1.IsAlive());
    EXPECT_FALSE(plain2.IsAlive());
    EXPECT_EQ(nullptr, plain2.GetParent());
    root.DestroyChildren();  // nothing left: no effect
    EXPECT_TRUE(root.IsAlive());
}

TEST(EntityTree, PauseAndHideAreInheritedVisibleAndActiveAreNot)
{
    CEntity parent, child;
    child.AttachTo(&parent);
    parent.Stop();
    parent.SetActive(false);
    EXPECT_TRUE(child.IsPaused());
    EXPECT_FALSE(child.IsActive());
    parent.Go();
    EXPECT_TRUE(child.IsActive());
    EXPECT_FALSE(parent.IsActive());
}

// ---- Draw-list registration ----

TEST_F(EntityTest, HidingParentRemovesSubtreeShowingRestoresWhatFlagsAllow)
{
    CEntity parent, shown, invisible, hiddenChild;
    shown.AttachTo(&parent);
    invisible.AttachTo(&parent);
    hiddenChild.AttachTo(&parent);
    invisible.SetVisible(false);
    hiddenChild.Hide();
    parent.UpdateRenderRegistration();
    ASSERT_TRUE(InDrawList(manager, parent));
    ASSERT_TRUE(InDrawList(manager, shown));

    parent.Hide();
    EXPECT_TRUE(manager.GetDrawList().empty());

    parent.Show();
    EXPECT_TRUE(InDrawList(manager, parent));
    EXPECT_TRUE(InDrawList(manager, shown));
    EXPECT_FALSE(InDrawList(manager, invisible));
    EXPECT_FALSE(InDrawList(manager, hiddenChild));

    parent.SetVisible(false);  // not inherited: only the parent goes
    EXPECT_FALSE(InDrawList(manager, parent));
    EXPECT_TRUE(InDrawList(manager, shown));
}

TEST_F(EntityTest, DetachFromHiddenParentDoesNotReevaluate)
{
    CEntity parent, child;
    parent.Hide();
    child.AttachTo(&parent);
    EXPECT_FALSE(child.IsInDrawList());
    child.Detach();
    EXPECT_FALSE(child.IsInDrawList());
    child.Show();
    EXPECT_TRUE(child.IsInDrawList());
}

TEST_F(EntityTest, DepthAndLayerSettersMarkTheDrawOrder)
{
    auto* low = new RecordingEntity("low", log);
    auto* high = new RecordingEntity("high", log);
    manager.RegisterEntity(low);
    manager.RegisterEntity(high);
    low->SetZ(1);
    high->SetZ(2);
    manager.Update(0);
    manager.Render();
    high->SetZ(0);
    log.clear();
    manager.Render();
    EXPECT_EQ((EventLog{"high:Render", "low:Render"}), log);
    low->SetLayer(-1);
    log.clear();
    manager.Render();
    EXPECT_EQ((EventLog{"low:Render", "high:Render"}), log);
}

// A script-owned entity is deleted by its owner, not by the manager, while it
// may still be drawn or hold the focus.
TEST_F(EntityTest, DeletedEntityLeavesDrawListAndFocusStack)
{
    RecordingEntity below("below", log);
    auto owned = std::make_unique<RecordingEntity>("owned", log);
    CEntity parent;
    parent.UpdateRenderRegistration();
    owned->AttachTo(&parent);
    manager.SetFocusTo(&below);
    manager.SetFocusTo(owned.get());
    manager.SetFocusTo(owned.get());
    ASSERT_TRUE(InDrawList(manager, *owned));

    log.clear();
    owned.reset();
    EXPECT_EQ((EventLog{"owned:Deleted", "below:FocusGain"}), log);
    EXPECT_EQ((Norvane::CEntityManager::EntityList{&parent}), manager.GetDrawList());
    EXPECT_EQ((Norvane::CEntityManager::EntityList{&below}), manager.GetFocusStack());
    EXPECT_FALSE(parent.HasChilds());
    manager.Render();  // must not reach the deleted entity
}

TEST(EntityCount, CountsConstructedAndNotDeleted)
{
    const int before = TIRQFramework::CCountBase::GetCount();
    auto unregistered = std::make_unique<CEntity>();
    {
        TestEngine engine;
        engine.Manager().RegisterEntity(new CEntity);
        engine.Manager().RegisterEntity(new CEntity);
        engine.Manager().Update(0);
        engine.Manager().RegisterEntity(new CEntity);
        EXPECT_EQ(before + 4, TIRQFramework::CCountBase::GetCount());
    }
    EXPECT_EQ(before + 1, TIRQFramework::CCountBase::GetCount());
}

}  // namespace
