#include <functional>

#include <gtest/gtest.h>

#include "support/EntityTestSupport.h"

using Norvane::CEntityManager;
using TIRQFramework::CEntity;
using testsupport::EventLog;
using testsupport::RecordingEntity;
using testsupport::TestEngine;

namespace {

// A recording entity that also runs a hook from its Update, Render or
// destructor, to change the manager from inside a pass.
class HookedEntity : public RecordingEntity
{
public:
    HookedEntity(const std::string& name, EventLog& log) : RecordingEntity(name, log) {}
    ~HookedEntity() override { Run(onDelete); }
    void Update(float dt) override { RecordingEntity::Update(dt); Run(onUpdate); }
    void Render() override { RecordingEntity::Render(); Run(onRender); }

    std::function<void()> onUpdate, onRender, onDelete;

private:
    static void Run(const std::function<void()>& hook) { if (hook) hook(); }
};

class EntityManagerTest : public ::testing::Test
{
protected:
    EventLog log;  // outlives the engine, whose entities write to it
    TestEngine engine;
    CEntityManager& manager = engine.Manager();

    HookedEntity* Register(const std::string& name)
    {
        auto* e = new HookedEntity(name, log);
        manager.RegisterEntity(e);
        return e;
    }

    // One frame as the engine runs it: the update pass, then the draw pass.
    EventLog Frame()
    {
        log.clear();
        manager.Update(0.02f);
        manager.Render();
        return log;
    }
};

// ---- Admission and sweep ----

TEST_F(EntityManagerTest, RegisteredEntityIsDrawnThisFrameAndUpdatedFromTheNext)
{
    Register("a");
    EXPECT_EQ((EventLog{"a:Register"}), log);
    EXPECT_EQ((EventLog{"a:Render"}), Frame());
    EXPECT_EQ((EventLog{"a:Update", "a:Render"}), Frame());
}

TEST_F(EntityManagerTest, EntityRegisteredAfterTheUpdatePassWaitsAFrame)
{
    manager.Update(0.02f);
    Register("late");
    log.clear();
    manager.Render();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ((EventLog{"late:Render"}), Frame());
}

TEST_F(EntityManagerTest, EntitiesRegisteredDuringThePassAreAdmittedInIt)
{
    HookedEntity* spawner = Register("spawner");
    HookedEntity* doomed = Register("doomed");
    Frame();
    spawner->onUpdate = [&] { spawner->onUpdate = nullptr; Register("fromUpdate"); };
    doomed->onDelete = [&] { Register("fromDelete"); };
    doomed->Destroy();

    EXPECT_EQ((EventLog{"fromDelete:Register", "doomed:Deleted", "spawner:Update",
                        "fromUpdate:Register", "spawner:Render", "fromDelete:Render",
                        "fromUpdate:Render"}),
              Frame());
}

TEST_F(EntityManagerTest, DestroyedEntityIsDeletedAtTheStartOfTheNextPass)
{
    HookedEntity* a = Register("a");
    Register("b");
    Frame();
    a->Destroy();
    log.clear();
    manager.Render();
    EXPECT_EQ((EventLog{"b:Render"}), log) << "a destroyed entity is not drawn";
    ASSERT_EQ(2u, manager.GetEntities().size());

    EXPECT_EQ((EventLog{"a:Deleted", "b:Update", "b:Render"}), Frame());
    EXPECT_EQ(1u, manager.GetEntities().size());
    EXPECT_EQ(1u, manager.GetDrawList().size());
}

TEST_F(EntityManagerTest, EntityDestroyedBeforeAdmissionIsAdmittedButNeverRunUntilDeleted)
{
    Register("a")->Destroy();
    EXPECT_EQ((EventLog{}), Frame());
    EXPECT_EQ(1u, manager.GetEntities().size());
    EXPECT_EQ((EventLog{"a:Deleted"}), Frame());
    EXPECT_TRUE(manager.GetEntities().empty());
}

TEST_F(EntityManagerTest, UpdateSkipsInactivePausedAndJustDestroyed)
{
    HookedEntity* killer = Register("killer");
    HookedEntity* victim = Register("victim");
    HookedEntity* parent = Register("parent");
    HookedEntity* child = Register("child");
    HookedEntity* idle = Register("idle");
    Frame();
    child->AttachTo(parent);
    killer->onUpdate = [&] { victim->Destroy(); };
    parent->Stop();
    idle->SetActive(false);

    EXPECT_EQ((EventLog{"killer:Update", "killer:Render", "parent:Render", "child:Render",
                        "idle:Render"}),
              Frame());
}

TEST_F(EntityManagerTest, DeletingTheManagerDeletesAdmittedThenPendingEntities)
{
    const int before = TIRQFramework::CCountBase::GetCount();
    auto manager = std::make_unique<CEntityManager>();
    manager->RegisterEntity(new RecordingEntity("admitted", log));
    manager->Update(0);
    manager->RegisterEntity(new RecordingEntity("pending", log));
    log.clear();
    manager.reset();
    EXPECT_EQ((EventLog{"admitted:Deleted", "pending:Deleted"}), log);
    EXPECT_EQ(before, TIRQFramework::CCountBase::GetCount());
}

// ---- Draw pass ----

TEST_F(EntityManagerTest, DrawsByLayerThenScreenDepth)
{
    struct Placement { const char* name; float layer, z; };
    const Placement placements[] = {
        {"top", 3, -50}, {"back", -1, 100}, {"mid-high", 0, 20}, {"mid-low", 0, -5},
    };
    for (const Placement& p : placements) {
        HookedEntity* e = Register(p.name);
        e->SetLayer(p.layer);
        e->SetZ(p.z);
    }
    // Layer 0 takes the parent's layer; depth adds up the chain.
    HookedEntity* parent = Register("parent");
    HookedEntity* child = Register("child");
    parent->SetLayer(3);
    parent->SetZ(-100);
    child->AttachTo(parent);
    child->SetZ(60);  // screen depth -40, drawn after "top"

    EXPECT_EQ((EventLog{"back:Render", "mid-low:Render", "mid-high:Render", "parent:Render",
                        "top:Render", "child:Render"}),
              Frame());
}

TEST_F(EntityManagerTest, DrawListChangesDuringThePassCountFromTheNextPass)
{
    HookedEntity* first = Register("first");
    HookedEntity* second = Register("second");
    first->SetZ(1);
    second->SetZ(2);
    Frame();
    first->onRender = [&] { first->onRender = nullptr; second->Hide(); };
    log.clear();
    manager.Render();
    EXPECT_EQ((EventLog{"first:Render", "second:Render"}), log);
    log.clear();
    manager.Render();
    EXPECT_EQ((EventLog{"first:Render"}), log);
}

TEST_F(EntityManagerTest, EntityFreedByItsOwnerDuringThePassIsNotDrawn)
{
    HookedEntity* first = Register("first");
    first->SetZ(1);
    auto owned = std::make_unique<RecordingEntity>("owned", log);
    owned->SetZ(2);
    owned->AttachTo(first);
    Frame();
    first->onRender = [&] { owned.reset(); };
    log.clear();
    manager.Render();
    EXPECT_EQ((EventLog{"first:Render", "owned:Deleted"}), log);
}

// ---- Focus stack ----

TEST_F(EntityManagerTest, FocusStackTellsEntitiesWhenTheyGainAndLoseTheTop)
{
    HookedEntity* a = Register("a");
    HookedEntity* b = Register("b");
    HookedEntity* c = Register("c");
    RecordingEntity outsider("outsider", log);
    struct Step { std::function<void()> act; EventLog expected; };
    const Step steps[] = {
        {[&] { manager.SetFocusTo(a); }, {"a:FocusGain"}},
        {[&] { manager.SetFocusTo(b); }, {"a:FocusLost", "b:FocusGain"}},
        {[&] { manager.SetFocusTo(c); }, {"b:FocusLost", "c:FocusGain"}},
        {[&] { manager.ReleaseFocus(a); }, {"a:FocusLost"}},  // not the top: no gain
        {[&] { manager.ReleaseFocus(nullptr); }, {}},
        {[&] { manager.ReleaseFocus(&outsider); }, {"outsider:FocusLost"}},
        {[&] { manager.ReleaseFocus(c); }, {"c:FocusLost", "b:FocusGain"}},
        {[&] { manager.ReleaseFocus(b); }, {"b:FocusLost"}},
        {[&] { manager.ReleaseFocus(b); }, {}},  // empty stack: nothing at all
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        log.clear();
        steps[i].act();
        EXPECT_EQ(steps[i].expected, log) << "step " << i;
    }
    EXPECT_TRUE(manager.GetFocusStack().empty());
}

TEST_F(EntityManagerTest, DestroyedTopPassesFocusDownAtTheSweep)
{
    HookedEntity* below = Register("below");
    HookedEntity* top = Register("top");
    manager.SetFocusTo(below);
    manager.SetFocusTo(top);
    manager.SetFocusTo(top);  // a second entry for the same entity
    manager.Update(0);
    top->Destroy();
    log.clear();
    manager.Update(0);
    EXPECT_EQ((EventLog{"below:FocusGain", "top:Deleted", "below:Update"}), log);
    EXPECT_EQ((CEntityManager::EntityList{below}), manager.GetFocusStack());
}

// ---- Lookup ----

TEST_F(EntityManagerTest, FindsAdmittedEntitiesByFullName)
{
    HookedEntity* root = Register("menu");
    HookedEntity* child = Register("play");
    child->AttachTo(root);
    EXPECT_EQ(nullptr, manager.FindEntity("menu.play")) << "pending entities are not searched";
    manager.Update(0);
    EXPECT_EQ(child, manager.FindEntity("menu.play"));
    EXPECT_EQ(root, manager.FindEntity("menu"));
    EXPECT_EQ(nullptr, manager.FindEntity("play"));
    EXPECT_EQ(nullptr, manager.FindEntity(""));

    HookedEntity* anonymous = Register("");
    manager.Update(0);
    manager.DestroyEntityByName("");
    EXPECT_TRUE(anonymous->IsAlive());
    manager.DestroyEntityByName("menu.play");
    EXPECT_FALSE(child->IsAlive());
    EXPECT_TRUE(root->IsAlive());

    RecordingEntity unregistered("menu", log);
    manager.DestroyEntity(&unregistered);
    EXPECT_TRUE(unregistered.IsAlive());
    manager.DestroyEntity(root);
    EXPECT_FALSE(root->IsAlive());
}

}  // namespace
