#include "framework/Entity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Effector.h"
#include "framework/Engine.h"

namespace TIRQFramework {

namespace {

// The larger of the two values, the first when they are equal.
float LargerOf(float x, float y)
{
    return y > x ? y : x;
}

// Live entities by slot. An id is the slot's index plus one in the low half
// and the slot's generation in the high half; a freed slot's generation
// moves on, so an old id never matches a later entity. 32 bits of generation
// per slot cannot wrap in any run.
class LiveTable
{
public:
    std::uint64_t Add(CEntity* entity)
    {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.push_back(Slot());
        }
        m_slots[index].entity = entity;
        return MakeId(index, m_slots[index].generation);
    }

    CEntity* Find(std::uint64_t id) const
    {
        const std::uint64_t index = (id & 0xFFFFFFFFu) - 1;
        if (id == 0 || index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[index];
        return MakeId(static_cast<std::uint32_t>(index), slot.generation) == id ? slot.entity : nullptr;
    }

    void Remove(std::uint64_t id)
    {
        if (!Find(id))
            return;
        const std::uint32_t index = static_cast<std::uint32_t>((id & 0xFFFFFFFFu) - 1);
        Slot& slot = m_slots[index];
        slot.entity = nullptr;
        if (++slot.generation == 0)
            slot.generation = 1;
        m_free.push_back(index);
    }

private:
    struct Slot {
        CEntity* entity = nullptr;
        std::uint32_t generation = 1;
    };

    static std::uint64_t MakeId(std::uint32_t index, std::uint32_t generation)
    {
        return (static_cast<std::uint64_t>(generation) << 32) | (static_cast<std::uint64_t>(index) + 1);
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
};

LiveTable& Live()
{
    // Never freed: script objects that outlive every other static (the script
    // host closes its state at exit) still ask it.
    static LiveTable* table = new LiveTable;
    return *table;
}

}  // namespace

int CCountBase::s_liveCount = 0;

CCountBase::CCountBase()
{
    ++s_liveCount;
}

CCountBase::~CCountBase()
{
    --s_liveCount;
}

int CCountBase::GetCount()
{
    return s_liveCount;
}

CEntity::CEntity()
    : m_liveId(Live().Add(this)), m_engine(CEngine::Instance())
{
}

CEntity::~CEntity()
{
    EndLiveness();
    // An entity deleted by someone other than the manager (a script object
    // that owned it) must not stay behind in the draw list or focus stack.
    if (Norvane::CEntityManager* manager = GetManager())
        manager->ForgetEntity(this);
    Detach();
    for (CEntity* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
}

CEntity* CEntity::FindLive(std::uint64_t id)
{
    return Live().Find(id);
}

void CEntity::EndLiveness()
{
    Live().Remove(m_liveId);
}

void CEntity::SetHiddenFlag(bool hidden)
{
    m_hidden = hidden;
    UpdateRenderRegistration();
}

void CEntity::Update(float) {}
void CEntity::OnBeforeDelete() {}
void CEntity::Render() {}

bool CEntity::IsAlive()
{
    return !m_destroyed;
}

void CEntity::Hide()
{
    m_hidden = true;
    UpdateRenderRegistration();
}

void CEntity::Show()
{
    m_hidden = false;
    UpdateRenderRegistration();
}

void CEntity::Stop()
{
    m_paused = true;
}

void CEntity::Go()
{
    m_paused = false;
}

void CEntity::OnFocusGain() {}
void CEntity::OnFocusLost() {}
void CEntity::OnRegister() {}
void CEntity::OnAttach() {}

void CEntity::OnPositionChanged()
{
    for (CEntity* child : m_children)
        child->OnPositionChanged();
}

void CEntity::OnScaleChanged()
{
    for (CEntity* child : m_children)
        child->OnScaleChanged();
}

// ---- Tree and lifetime ----

bool CEntity::IsSelfOrAncestorOf(const CEntity* entity) const
{
    for (; entity; entity = entity->m_parent)
        if (entity == this)
            return true;
    return false;
}

void CEntity::AttachTo(CEntity* parent)
{
    if (!parent)
        return;
    // A cycle in the tree would make every walk up the parent chain endless.
    if (IsSelfOrAncestorOf(parent)) {
        CLog::Instance().Warning("Entity \"" + HtmlEscape(GetFullName()) +
                                 "\" cannot be attached to itself or to its descendant \"" +
                                 HtmlEscape(parent->GetFullName()) + "\".");
        return;
    }
    Detach();
    m_parent = parent;
    parent->m_children.push_back(this);
    UpdateRenderRegistration();
    OnAttach();
}

void CEntity::Detach()
{
    if (!m_parent)
        return;
    ChildList& siblings = m_parent->m_children;
    ChildList::iterator it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end())
        siblings.erase(it);
    m_parent = nullptr;
}

void CEntity::Destroy()
{
    m_destroyed = true;
    for (CEntity* child : m_children)
        child->Destroy();
}

void CEntity::DestroyChildren()
{
    while (!m_children.empty()) {
        CEntity* child = m_children.back();
        child->Destroy();
        child->Detach();
    }
}

void CEntity::DestroyEffectors()
{
    for (;;) {
        ChildList::iterator it = std::find_if(m_children.begin(), m_children.end(),
            [](CEntity* child) { return dynamic_cast<CEffector*>(child) != nullptr; });
        if (it == m_children.end())
            return;
        CEntity* effector = *it;
        effector->Destroy();
        effector->Detach();
    }
}

std::string CEntity::GetFullName() const
{
    if (!m_parent)
        return m_name;
    return m_parent->GetFullName() + "." + m_name;
}

// ---- Draw-list registration ----

Norvane::CEntityManager* CEntity::GetManager() const
{
    // The engine the entity was made under may be gone (an entity a script
    // frees at exit); only the live one is asked.
    if (!m_engine || m_engine != CEngine::Instance())
        return nullptr;
    return m_engine->GetEntityManager();
}

void CEntity::MarkDrawOrderForSorting()
{
    if (Norvane::CEntityManager* manager = GetManager())
        manager->MarkForSorting();
}

void CEntity::UpdateRenderRegistration()
{
    if (Norvane::CEntityManager* manager = GetManager()) {
        const bool shown = IsVisible() && !m_ownedByHolder;
        if (shown && !m_inDrawList)
            manager->AddToDrawList(this);
        else if (!shown && m_inDrawList)
            manager->RemoveFromDrawList(this);
    }
    for (CEntity* child : m_children)
        child->UpdateRenderRegistration();
}

void CEntity::MarkOwnedByHolder()
{
    m_ownedByHolder = true;
    UpdateRenderRegistration();
}

void CEntity::SetVisible(bool visible)
{
    m_visible = visible;
    UpdateRenderRegistration();
}

// ---- Local values ----

void CEntity::SetX(float x)
{
    m_x = x;
    OnPositionChanged();
}

void CEntity::SetY(float y)
{
    m_y = y;
    OnPositionChanged();
}

void CEntity::SetXY(float x, float y)
{
    m_x = x;
    m_y = y;
    OnPositionChanged();
}

void CEntity::SetZ(float z)
{
    m_z = z;
    MarkDrawOrderForSorting();
}

void CEntity::SetLayer(float layer)
{
    m_layer = layer;
    MarkDrawOrderForSorting();
}

void CEntity::SetOpacity(float opacity)
{
    m_opacity = Norvane::Clamp(opacity, 0.0f, 1.0f);
}

void CEntity::SetScaleX(float scale)
{
    m_scaleX = scale;
    OnScaleChanged();
}

void CEntity::SetScaleY(float scale)
{
    m_scaleY = scale;
    OnScaleChanged();
}

void CEntity::SetScale(float scale)
{
    m_scaleX = scale;
    m_scaleY = scale;
    OnScaleChanged();
}

float CEntity::GetScale() const
{
    return LargerOf(m_scaleX, m_scaleY);
}

// ---- Screen values ----

float CEntity::GetScrX() const
{
    if (!m_parent)
        return m_x;
    const float a = m_parent->GetScrAngle();
    return m_parent->GetScrX() + m_x * m_parent->GetScrScaleX() * std::cos(a)
                               - m_y * m_parent->GetScrScaleY() * std::sin(a);
}

float CEntity::GetScrY() const
{
    if (!m_parent)
        return m_y;
    const float a = m_parent->GetScrAngle();
    return m_parent->GetScrY() + m_x * m_parent->GetScrScaleX() * std::sin(a)
                               + m_y * m_parent->GetScrScaleY() * std::cos(a);
}

float CEntity::GetScrXUnrotated() const
{
    if (!m_parent)
        return m_x;
    return m_parent->GetScrXUnrotated() + m_x * m_parent->GetScrScaleX();
}

float CEntity::GetScrYUnrotated() const
{
    if (!m_parent)
        return m_y;
    return m_parent->GetScrYUnrotated() + m_y * m_parent->GetScrScaleY();
}

float CEntity::GetScrAngle() const
{
    return m_parent ? m_angle + m_parent->GetScrAngle() : m_angle;
}

float CEntity::GetScrOpacity() const
{
    return m_parent ? m_opacity * m_parent->GetScrOpacity() : m_opacity;
}

float CEntity::GetScrScaleX() const
{
    return m_parent ? m_scaleX * m_parent->GetScrScaleX() : m_scaleX;
}

float CEntity::GetScrScaleY() const
{
    return m_parent ? m_scaleY * m_parent->GetScrScaleY() : m_scaleY;
}

float CEntity::GetScrScale() const
{
    return LargerOf(GetScrScaleX(), GetScrScaleY());
}

// ---- Screen-value setters ----

void CEntity::SetScrXY(float x, float y)
{
    if (!m_parent) {
        m_x = x;
        m_y = y;
    } else {
        const float a = m_parent->GetScrAngle();
        const float c = std::cos(a);
        const float s = std::sin(a);
        const float dx = x - m_parent->GetScrX();
        const float dy = y - m_parent->GetScrY();
        m_x = (c * dx + s * dy) / m_parent->GetScrScaleX();
        m_y = (c * dy - s * dx) / m_parent->GetScrScaleY();
    }
    OnPositionChanged();
}

void CEntity::SetScrX(float x)
{
    SetScrXY(x, GetScrY());
}

void CEntity::SetScrY(float y)
{
    SetScrXY(GetScrX(), y);
}

void CEntity::SetScrZ(float z)
{
    m_z = m_parent ? z - m_parent->GetScrZ() : z;
    MarkDrawOrderForSorting();
    OnPositionChanged();
}

void CEntity::SetScrAngle(float angle)
{
    m_angle = m_parent ? angle - m_parent->GetScrAngle() : angle;
}

void CEntity::SetScrOpacity(float opacity)
{
    const float v = Norvane::Clamp(opacity, 0.0f, 1.0f);
    m_opacity = m_parent ? v / m_parent->GetScrOpacity() : v;
}

void CEntity::SetScrScaleX(float scale)
{
    m_scaleX = m_parent ? scale / m_parent->GetScrScaleX() : scale;
    OnScaleChanged();
}

void CEntity::SetScrScaleY(float scale)
{
    m_scaleY = m_parent ? scale / m_parent->GetScrScaleY() : scale;
    OnScaleChanged();
}

void CEntity::SetScrScale(float scale)
{
    m_scaleX = m_parent ? scale / m_parent->GetScrScaleX() : scale;
    m_scaleY = m_parent ? scale / m_parent->GetScrScaleY() : scale;
    OnScaleChanged();
}

}  // namespace TIRQFramework
