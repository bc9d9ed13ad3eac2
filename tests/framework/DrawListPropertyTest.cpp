#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "support/EntityTestSupport.h"

using TIRQFramework::CEntity;

namespace {

// Knows which entities exist, so that the draw list can be checked for
// pointers to deleted ones.
class TrackedEntity : public CEntity
{
public:
    explicit TrackedEntity(std::set<CEntity*>& live) : m_live(live) { m_live.insert(this); }
    ~TrackedEntity() override { m_live.erase(this); }

private:
    std::set<CEntity*>& m_live;
};

class DrawListProperty : public ::testing::Test
{
protected:
    testsupport::LogInTempFolder log;  // refused attachments are logged
    std::set<CEntity*> live;  // outlives the engine, which deletes tracked entities
    testsupport::TestEngine engine;
    Norvane::CEntityManager& manager = engine.Manager();
    // Entities owned by the test, as a script owns the ones it makes.
    std::vector<std::unique_ptr<TrackedEntity>> owned;
    std::mt19937 random{20261212};

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    CEntity* AnyLive()
    {
        std::vector<CEntity*> all(live.begin(), live.end());
        return all[Pick(static_cast<int>(all.size()))];
    }

    void RegisterNew() { manager.RegisterEntity(new TrackedEntity(live)); }

    // The flag says exactly whether the entity is in the list; the list holds
    // each entity once and only entities that exist.
    void ExpectFlagsMatchList(int step)
    {
        const auto& list = manager.GetDrawList();
        for (CEntity* e : list)
            ASSERT_TRUE(live.count(e)) << "deleted entity drawn, step " << step;
        for (CEntity* e : live) {
            const auto n = std::count(list.begin(), list.end(), e);
            ASSERT_LE(n, 1) << "step " << step;
            ASSERT_EQ(n == 1, e->IsInDrawList()) << "step " << step;
        }
    }

    // After a visibility change the changed subtree is drawn exactly when visible.
    void ExpectSubtreeRegistered(CEntity* e, int step)
    {
        ASSERT_EQ(e->IsVisible(), e->IsInDrawList()) << "step " << step;
        for (CEntity* child : e->GetChilds())
            ExpectSubtreeRegistered(child, step);
    }
};

TEST_F(DrawListProperty, MembershipStaysConsistentUnderRandomOperations)
{
    for (int i = 0; i < 8; ++i)
        RegisterNew();
    for (int i = 0; i < 4; ++i)
        owned.push_back(std::make_unique<TrackedEntity>(live));
    manager.Update(0);

    for (int step = 0; step < 5000; ++step) {
        CEntity* e = AnyLive();
        bool reevaluated = true;
        switch (Pick(11)) {
        case 0: e->Hide(); break;
        case 1: e->Show(); break;
        case 2: e->SetVisible(Pick(2) == 0); break;
        case 3: {
            CEntity* parent = AnyLive();
            e->AttachTo(parent);
            reevaluated = e->GetParent() == parent;  // not when it would make a cycle
            break;
        }
        case 4: e->Detach(); reevaluated = false; break;
        case 5: e->Destroy(); reevaluated = false; break;
        case 6: manager.Update(0.01f); reevaluated = false; break;
        case 7: {
            // The owner lets go of one of its entities while it may be drawn.
            std::unique_ptr<TrackedEntity>& slot = owned[Pick(static_cast<int>(owned.size()))];
            slot = std::make_unique<TrackedEntity>(live);
            reevaluated = false;
            break;
        }
        case 8: RegisterNew(); reevaluated = false; break;
        case 9: manager.Render(); reevaluated = false; break;
        default: e->SetLayer(static_cast<float>(Pick(3))); reevaluated = false; break;
        }
        ExpectFlagsMatchList(step);
        if (reevaluated)
            ExpectSubtreeRegistered(e, step);
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
