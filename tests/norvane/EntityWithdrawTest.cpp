// The entity manager gives back an entity it holds: pending or admitted,
// also while its update pass or its sweep walks the entities.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Norvane/Engine/EntityManager.h"
#include "support/EntityTestSupport.h"
#include "support/LogInTempFolder.h"

namespace {

using Norvane::CEntityManager;
using TIRQFramework::CEntity;
using testsupport::EventLog;
using testsupport::RecordingEntity;

class EntityWithdrawTest : public ::testing::Test
{
protected:
    bool Holds(const CEntity* entity) const
    {
        const CEntityManager::EntityList& list = manager.GetEntities();
        return std::find(list.begin(), list.end(), entity) != list.end();
    }

    testsupport::LogInTempFolder log;
    EventLog events;  // outlives the entities, which write to it when deleted
    testsupport::TestEngine engine;
    CEntityManager& manager = engine.Manager();
};

TEST_F(EntityWithdrawTest, PendingAndAdmittedEntitiesComeBackAndOthersAreRefused)
{
    std::unique_ptr<RecordingEntity> pending(new RecordingEntity("pending", events));
    std::unique_ptr<RecordingEntity> admitted(new RecordingEntity("admitted", events));
    manager.RegisterEntity(admitted.get());
    manager.Update(0.016f);
    manager.SetFocusTo(admitted.get());
    manager.RegisterEntity(pending.get());

    EXPECT_TRUE(manager.WithdrawEntity(pending.get()));
    EXPECT_TRUE(manager.WithdrawEntity(admitted.get()));
    EXPECT_FALSE(pending->IsRegistered());
    EXPECT_FALSE(admitted->IsRegistered());
    EXPECT_FALSE(Holds(admitted.get()));
    EXPECT_FALSE(admitted->IsInDrawList());
    EXPECT_TRUE(manager.GetFocusStack().empty());

    CEntity stranger;
    EXPECT_FALSE(manager.WithdrawEntity(&stranger));
    EXPECT_FALSE(manager.WithdrawEntity(admitted.get()));  // once only
    EXPECT_FALSE(manager.WithdrawEntity(nullptr));
    events.clear();
    manager.Update(0.016f);  // neither is updated or deleted by the manager
    EXPECT_TRUE(events.empty());
}

// Takes another entity from the manager in its update or when it is
// deleted, and deletes it itself.
class Taker : public RecordingEntity
{
public:
    Taker(const std::string& name, EventLog& log, CEntityManager& manager)
      : RecordingEntity(name, log), m_manager(manager)
    {
    }
    ~Taker() override { Take(); }
    void Update(float dt) override
    {
        RecordingEntity::Update(dt);
        if (takeInUpdate)
            Take();
    }

    CEntity* victim = nullptr;
    bool takeInUpdate = false;

private:
    void Take()
    {
        if (victim && m_manager.WithdrawEntity(victim))
            delete victim;
        victim = nullptr;
    }

    CEntityManager& m_manager;
};

TEST_F(EntityWithdrawTest, WithdrawalsDuringTheUpdateAndTheSweepKeepTheWalkOnEveryOtherEntity)
{
    RecordingEntity* first = new RecordingEntity("first", events);
    Taker* taker = new Taker("taker", events, manager);
    RecordingEntity* last = new RecordingEntity("last", events);
    for (CEntity* entity : {static_cast<CEntity*>(first), static_cast<CEntity*>(taker), static_cast<CEntity*>(last)})
        manager.RegisterEntity(entity);
    manager.Update(0.016f);

    // An entity before the walker's position.
    taker->victim = first;
    taker->takeInUpdate = true;
    events.clear();
    manager.Update(0.016f);
    EXPECT_EQ((EventLog{"first:Update", "taker:Update", "first:Deleted", "last:Update"}), events);

    // An entity before it, taken while the sweep deletes a second taker.
    Taker* second = new Taker("second", events, manager);
    manager.RegisterEntity(second);
    manager.Update(0.016f);
    taker->takeInUpdate = false;
    second->victim = last;
    second->Destroy();
    events.clear();
    manager.Update(0.016f);
    EXPECT_EQ((EventLog{"last:Deleted", "second:Deleted", "taker:Update"}), events);
    ASSERT_EQ(1u, manager.GetEntities().size());
    EXPECT_EQ(taker, manager.GetEntities()[0]);
}

}  // namespace
