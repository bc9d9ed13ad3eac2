#pragma once

#include <string>
#include <vector>

#include "framework/Entity.h"

namespace Norvane {

// The engine's registry of entities. Owns every registered entity: admits
// new ones once a frame, updates the active ones, deletes the destroyed ones,
// draws the draw list by layer then screen depth and keeps the focus stack.
class CEntityManager
{
public:
    typedef TIRQFramework::CEntity CEntity;
    typedef std::vector<CEntity*> EntityList;

    CEntityManager();
    ~CEntityManager();

    // Queues the entity for admission at the end of the next update pass;
    // the manager owns it from now on.
    void RegisterEntity(CEntity* entity);

    // Takes back an entity that was registered and is not deleted yet,
    // pending or admitted: it leaves the manager's lists, the draw list and
    // the focus stack, and whoever withdrew it owns it again. Safe during
    // the update pass and the sweep. False when the manager does not hold
    // the entity.
    bool WithdrawEntity(CEntity* entity);

    // The frame pass: sweep the dead, update the active, admit the pending.
    void Update(float dt);
    // Counts the update passes begun, so that work shared by several
    // entities (a picture they all show) is done once a pass.
    unsigned long long GetUpdatePass() const { return m_updatePass; }
    // The draw pass, in drawing order.
    void Render();

    void AddToDrawList(CEntity* entity);
    void RemoveFromDrawList(CEntity* entity);
    void MarkForSorting() { m_needsSort = true; }
    void SortDrawList();

    void SetFocusTo(CEntity* entity);
    void ReleaseFocus(CEntity* entity);

    CEntity* FindEntity(const std::string& fullName) const;
    void DestroyEntity(CEntity* entity);
    void DestroyEntityByName(const std::string& fullName);

    // Writes the entity tree to the game log.
    void DumpHierarchy() const;

    // Takes an entity that is about to be deleted out of the focus stack
    // (the entity below it gets the focus when it was on top) and out of the
    // draw list.
    void ForgetEntity(CEntity* entity);

    // The admitted entities, in admission order.
    const EntityList& GetEntities() const { return m_entities; }
    const EntityList& GetDrawList() const { return m_drawList; }
    const EntityList& GetFocusStack() const { return m_focusStack; }

    // Draw order: layer first, then screen depth; smaller values first.
    static bool DrawsBefore(const CEntity* a, const CEntity* b);

private:
    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;

    static void DeleteEntity(CEntity* entity);
    void Sweep();
    void UpdateActive(float dt);
    void AdmitPending();
    CEntity* FindAdmitted(const std::string& fullName) const;
    void DumpSubtree(const CEntity* entity, int depth) const;

    EntityList m_entities;    // owned
    EntityList m_drawList;
    EntityList m_pending;     // owned
    EntityList m_focusStack;  // top is the last element
    // The index of m_entities that the running update or sweep stands at
    // and the end of the update's range; a withdrawal moves them with the
    // entries behind them.
    bool m_walking = false;
    size_t m_walkAt = 0;
    size_t m_walkEnd = 0;
    bool m_needsSort = false;
    unsigned long long m_updatePass = 0;

    // The entries a running draw pass walks; an entity deleted while the pass
    // runs is blanked here so that it is not reached.
    EntityList m_drawing;
    bool m_isDrawing = false;
};

// The entity manager of the published engine; null without either.
CEntityManager* EngineEntityManager();

}  // namespace Norvane
