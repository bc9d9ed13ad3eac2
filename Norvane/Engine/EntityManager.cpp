#include "Norvane/Engine/EntityManager.h"

#include <algorithm>

#include "framework/Engine.h"

namespace Norvane {

namespace {

const size_t kReservedEntries = 2048;

void EraseFirst(CEntityManager::EntityList& list, const TIRQFramework::CEntity* entity)
{
    CEntityManager::EntityList::iterator it = std::find(list.begin(), list.end(), entity);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

CEntityManager::CEntityManager()
{
    m_entities.reserve(kReservedEntries);
    m_drawList.reserve(kReservedEntries);
    m_pending.reserve(kReservedEntries);
    m_drawing.reserve(kReservedEntries);
}

CEntityManager::~CEntityManager()
{
    // Nobody gains the focus or leaves the draw list one by one while
    // everything goes.
    m_focusStack.clear();
    for (CEntity* entity : m_drawList)
        entity->m_inDrawList = false;
    m_drawList.clear();

    // Index loops: a destructor may still register entities, which are
    // deleted with the rest.
    for (size_t i = 0; i < m_entities.size(); ++i)
        DeleteEntity(m_entities[i]);
    m_entities.clear();
    for (size_t i = 0; i < m_pending.size(); ++i)
        DeleteEntity(m_pending[i]);
    m_pending.clear();
}

void CEntityManager::RegisterEntity(CEntity* entity)
{
    m_pending.push_back(entity);
    entity->m_registered = true;
    entity->OnRegister();
}

bool CEntityManager::WithdrawEntity(CEntity* entity)
{
    // An entity that is being deleted is no longer the manager's to give.
    if (!entity || !entity->IsRegistered() || !CEntity::FindLive(entity->GetLiveId()))
        return false;
    EntityList::iterator pending = std::find(m_pending.begin(), m_pending.end(), entity);
    if (pending != m_pending.end()) {
        m_pending.erase(pending);
    } else {
        EntityList::iterator admitted = std::find(m_entities.begin(), m_entities.end(), entity);
        if (admitted == m_entities.end())
            return false;
        const size_t index = static_cast<size_t>(admitted - m_entities.begin());
        m_entities.erase(admitted);
        if (m_walking) {
            if (index < m_walkEnd)
                --m_walkEnd;
            // Wraps below zero before the first entry; the loop's increment
            // brings it back.
            if (index <= m_walkAt)
                --m_walkAt;
        }
    }
    entity->m_registered = false;
    ForgetEntity(entity);
    return true;
}

void CEntityManager::DeleteEntity(CEntity* entity)
{
    // Script references see the entity as gone before any of its
    // destructors runs, so a script called from one of them cannot reach
    // its half-destroyed parts.
    entity->EndLiveness();
    delete entity;
}

// ---- Frame pass ----

void CEntityManager::Update(float dt)
{
    ++m_updatePass;
    Sweep();
    UpdateActive(dt);
    AdmitPending();
}

void CEntityManager::Sweep()
{
    m_walking = true;
    m_walkAt = 0;
    while (m_walkAt < m_entities.size()) {
        CEntity* entity = m_entities[m_walkAt];
        if (entity->IsAlive()) {
            ++m_walkAt;
            continue;
        }
        entity->OnBeforeDelete();
        ForgetEntity(entity);
        DeleteEntity(entity);
        // The destructor may register entities, and may withdraw others,
        // which moves the cursor along with this entity's slot.
        m_entities.erase(m_entities.begin() + m_walkAt);
    }
    m_walking = false;
}

void CEntityManager::UpdateActive(float dt)
{
    // Entities admitted later in this pass wait for the next frame.
    m_walking = true;
    m_walkEnd = m_entities.size();
    for (m_walkAt = 0; m_walkAt < m_walkEnd; ++m_walkAt) {
        CEntity* entity = m_entities[m_walkAt];
        if (entity->IsActive())
            entity->Update(dt);
    }
    m_walking = false;
}

void CEntityManager::AdmitPending()
{
    // Admission itself calls no entity code, but an index loop stays correct
    // whatever is appended meanwhile.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        CEntity* entity = m_pending[i];
        m_entities.push_back(entity);
        entity->UpdateRenderRegistration();
    }
    m_pending.clear();
}

void CEntityManager::ForgetEntity(CEntity* entity)
{
    if (!m_focusStack.empty()) {
        const bool wasTop = m_focusStack.back() == entity;
        // Every entry goes: an entity can hold the focus more than once, and
        // no entry may outlive it.
        m_focusStack.erase(std::remove(m_focusStack.begin(), m_focusStack.end(), entity),
                           m_focusStack.end());
        if (wasTop && !m_focusStack.empty())
            m_focusStack.back()->OnFocusGain();
    }
    RemoveFromDrawList(entity);
    if (m_isDrawing)
        std::replace(m_drawing.begin(), m_drawing.end(), entity, static_cast<CEntity*>(nullptr));
}

// ---- Draw pass ----

void CEntityManager::Render()
{
    if (m_needsSort)
        SortDrawList();
    // The pass walks the list as it stands now; what Render implementations
    // change in the draw list counts from the next pass.
    m_drawing = m_drawList;
    m_isDrawing = true;
    for (size_t i = 0; i < m_drawing.size(); ++i) {
        CEntity* entity = m_drawing[i];
        if (entity && entity->IsAlive())
            entity->Render();
    }
    m_isDrawing = false;
    m_drawing.clear();
}

void CEntityManager::AddToDrawList(CEntity* entity)
{
    if (entity->m_inDrawList)
        return;
    m_drawList.push_back(entity);
    entity->m_inDrawList = true;
    m_needsSort = true;
}

void CEntityManager::RemoveFromDrawList(CEntity* entity)
{
    if (!entity->m_inDrawList)
        return;
    entity->m_inDrawList = false;
    EraseFirst(m_drawList, entity);
}

bool CEntityManager::DrawsBefore(const CEntity* a, const CEntity* b)
{
    const float layerA = a->GetLayer();
    const float layerB = b->GetLayer();
    if (layerA != layerB)
        return layerA < layerB;
    return a->GetScrZ() < b->GetScrZ();
}

void CEntityManager::SortDrawList()
{
    // Any order of equal keys is allowed; the stable sort also stays within
    // the list when a depth is not a number.
    std::stable_sort(m_drawList.begin(), m_drawList.end(), DrawsBefore);
    m_needsSort = false;
}

// ---- Focus stack ----

void CEntityManager::SetFocusTo(CEntity* entity)
{
    if (!entity)
        return;
    if (!m_focusStack.empty())
        m_focusStack.back()->OnFocusLost();
    m_focusStack.push_back(entity);
    entity->OnFocusGain();
}

void CEntityManager::ReleaseFocus(CEntity* entity)
{
    if (!entity || m_focusStack.empty())
        return;
    entity->OnFocusLost();
    if (!m_focusStack.empty() && m_focusStack.back() == entity) {
        m_focusStack.pop_back();
        if (!m_focusStack.empty())
            m_focusStack.back()->OnFocusGain();
    } else {
        EraseFirst(m_focusStack, entity);
    }
}

// ---- Lookup ----

CEntityManager::CEntity* CEntityManager::FindAdmitted(const std::string& fullName) const
{
    for (CEntity* entity : m_entities)
        if (entity->GetFullName() == fullName)
            return entity;
    return nullptr;
}

CEntityManager::CEntity* CEntityManager::FindEntity(const std::string& fullName) const
{
    return fullName.empty() ? nullptr : FindAdmitted(fullName);
}

void CEntityManager::DestroyEntity(CEntity* entity)
{
    if (std::find(m_entities.begin(), m_entities.end(), entity) != m_entities.end())
        entity->Destroy();
}

void CEntityManager::DestroyEntityByName(const std::string& fullName)
{
    if (CEntity* entity = FindEntity(fullName))
        entity->Destroy();
}

CEntityManager* EngineEntityManager()
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    return engine ? engine->GetEntityManager() : nullptr;
}

}  // namespace Norvane
