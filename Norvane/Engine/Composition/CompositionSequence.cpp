#include "Norvane/Engine/Composition/CompositionSequence.h"

#include <algorithm>
#include <cmath>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/Entities/EntityFactory.h"
#include "framework/Engine.h"

namespace Norvane {

CCompositionSequence::CCompositionSequence() : CCompositionElement(nullptr)
{
    SetPausedFlag(true);
}

CCompositionSequence::~CCompositionSequence() = default;

// ---- Elements ----

bool CCompositionSequence::Holds(const CCompositionElement* element) const
{
    if (element == this)
        return true;
    for (const std::shared_ptr<CCompositionElement>& held : m_elements) {
        if (held.get() == element)
            return true;
        if (const auto* nested = dynamic_cast<const CCompositionSequence*>(held.get()))
            if (nested->Holds(element))
                return true;
    }
    return false;
}

void CCompositionSequence::AddElement(CCompositionElement* element)
{
    if (!element)
        return;
    if (const auto* nested = dynamic_cast<const CCompositionSequence*>(element)) {
        if (nested->Holds(this)) {
            LOG_CHECK_WARNING("a sequence cannot hold itself");
            return;
        }
    }
    if (element->IsRegistered()) {
        // The manager owns it until it gives it up; one that it is deleting
        // already cannot be taken.
        CEntityManager* manager = EngineEntityManager();
        if (!manager || !manager->WithdrawEntity(element)) {
            LOG_CHECK_WARNING("the element is being deleted");
            return;
        }
    }
    std::shared_ptr<CCompositionElement> share = element->weak_from_this().lock();
    if (!share)
        share.reset(element);
    element->MarkOwnedByHolder();
    m_elements.push_back(share);
}

void CCompositionSequence::RemoveElement(CCompositionElement* element)
{
    // The element may be deleted here, when this was its last share; a walk
    // over the elements holds shares of its own.
    ElementList keep;
    keep.swap(m_elements);
    for (std::shared_ptr<CCompositionElement>& held : keep)
        if (held.get() != element)
            m_elements.push_back(std::move(held));
}

void CCompositionSequence::RegisterParentInfo(const std::string& child, const std::string& parent)
{
    if (child.empty() || parent.empty() || child == parent)
        return;
    m_parentRegistrations[child] = parent;
}

CCompositionElement* CCompositionSequence::GetElementByName(const std::string& name) const
{
    for (const std::shared_ptr<CCompositionElement>& held : m_elements)
        if (held->GetName() == name)
            return held.get();
    return nullptr;
}

void CCompositionSequence::ResolveParentInfo()
{
    if (m_parentRegistrations.empty())
        return;
    std::map<std::string, std::string> registrations;
    registrations.swap(m_parentRegistrations);
    for (const auto& entry : registrations) {
        CCompositionElement* child = GetElementByName(entry.first);
        CCompositionElement* parent = GetElementByName(entry.second);
        if (child && parent)
            child->SetParentElement(parent);
    }
}

void CCompositionSequence::StretchElementDurations()
{
    if (!m_ownClock)
        return;
    for (const std::shared_ptr<CCompositionElement>& held : m_elements) {
        CAnimationEffectorEx* effector = held->GetEffector();
        effector->SetAnimationTime(std::max(effector->GetAnimationTime(), m_duration));
    }
}

// ---- Settings ----

void CCompositionSequence::SetDuration(float seconds)
{
    m_duration = seconds;
    m_ownClock = true;
}

void CCompositionSequence::SetSpeed(float factor)
{
    if (!std::isfinite(factor) || factor < 0.0f) {
        LOG_CHECK_WARNING("the speed " + std::to_string(factor) + " is refused");
        return;
    }
    if (factor == m_speed)
        return;
    m_speed = factor;
    m_speedScaling = true;
}

void CCompositionSequence::SetEndAction(const std::string& name)
{
    m_endActionName = name;
}

void CCompositionSequence::SetEndAction(const std::string& name, const luabind::object& object)
{
    m_endActionName = name;
    m_endActionObject = object;
}

void CCompositionSequence::SetVisibleRect(float halfWidth, float halfHeight)
{
    m_visibleHalfWidth = halfWidth;
    m_visibleHalfHeight = halfHeight;
    if (halfWidth <= 0.0f || halfHeight <= 0.0f)
        ResetClippingRect();
}

void CCompositionSequence::SetTransformDirty(bool dirty)
{
    CCompositionElement::SetTransformDirty(dirty);
    if (dirty)
        for (const std::shared_ptr<CCompositionElement>& held : m_elements)
            held->SetTransformDirty(true);
}

void CCompositionSequence::SetVisible(bool visible)
{
    // Held by another sequence (a share of it exists), it is drawn by that
    // one alone, which reads the timeline visibility.
    if (GetParentElement() || !weak_from_this().expired())
        CCompositionElement::SetVisible(visible);
    else
        TIRQFramework::CEntity::SetVisible(visible);
}

void CCompositionSequence::WaitInManager()
{
    m_waiting = true;
}

bool CCompositionSequence::IsWaitingInManager() const
{
    // Taken into another sequence, it runs and is drawn as that one says.
    return m_waiting && weak_from_this().expired();
}

void CCompositionSequence::OnAttach()
{
    // A sequence held by another sequence belongs to it, not to the manager.
    if (!weak_from_this().expired())
        return;
    if (m_waiting && IsRegistered()) {
        m_waiting = false;
        m_registered = true;
        return;
    }
    if (m_registered || IsRegistered())
        return;
    if (CEntityManager* manager = EngineEntityManager()) {
        m_registered = true;
        manager->RegisterEntity(this);
    }
}

// ---- Playing ----

void CCompositionSequence::Play()
{
    ResolveParentInfo();
    StretchElementDurations();
    SetToEnd(false);
    Go();
}

void CCompositionSequence::PlayWithDelay(float delay)
{
    m_remainingDelay = delay;
    m_delayedStartPending = true;
    Play();
}

void CCompositionSequence::Resume()
{
    ResolveParentInfo();
    if (m_hold) {
        m_hold = false;
        return;
    }
    Play();
}

void CCompositionSequence::PlayFrom(float from, float until)
{
    m_currentTime = from;
    m_playUntil = until;
    if (m_hold)
        Resume();
    SetTime(m_currentTime);
    Go();
}

void CCompositionSequence::PlayFrom(float from)
{
    PlayFrom(from, -1.0f);
}

void CCompositionSequence::SetToEnd(bool toEnd)
{
    CCompositionElement::SetToEnd(toEnd);
    const ElementList elements = m_elements;
    for (const std::shared_ptr<CCompositionElement>& held : elements)
        held->SetToEnd(toEnd);
    m_currentTime = toEnd ? m_duration : 0.0f;
    m_ended = false;
}

void CCompositionSequence::SetTime(float time)
{
    // Only the sequence's own element part is brought to the time here: the
    // whole sequence's update would count a play that has ended as ending
    // once more.
    CCompositionElement::SetTime(time);
    const ElementList elements = m_elements;
    for (const std::shared_ptr<CCompositionElement>& held : elements)
        held->SetTime(time);
    m_currentTime = std::min(time, m_duration);
    m_ended = false;
}

void CCompositionSequence::End()
{
    m_ended = true;
    if (m_destroysOnEnd)
        Destroy();
    else
        Stop();
    if (m_endActionName.empty())
        return;
    if (m_endActionObject.is_valid() && m_endActionObject)
        CallScriptMethod(m_endActionObject, m_endActionName);
    else
        CallScriptFunction<void>(CScriptManager::Instance(), m_endActionName);
}

void CCompositionSequence::Update(float dt)
{
    if (m_ended || IsWaitingInManager())
        return;
    if (m_delayedStartPending) {
        m_remainingDelay -= dt;
        if (m_remainingDelay > 0.0f)
            return;
        m_delayedStartPending = false;
    }
    if (m_hold)
        return;
    CCompositionElement::Update(dt);
    if (m_speedScaling)
        dt *= m_speed;
    if (!IsTimelineVisible())
        return;
    // Callbacks below may remove elements (a nested sequence's end action
    // may remove that sequence): the walks hold shares of their own.
    const ElementList elements = m_elements;
    if (m_ownClock) {
        m_currentTime += dt;
        if (m_currentTime > m_duration) {
            if (m_cyclic) {
                for (const std::shared_ptr<CCompositionElement>& held : elements)
                    held->SetToEnd(false);
                m_currentTime = 0.0f;
                Go();
            } else {
                End();
            }
            return;
        }
        if (m_playUntil != -1.0f && m_playUntil <= m_currentTime) {
            // Holds exactly at the time asked for.
            const float until = m_playUntil;
            m_playUntil = -1.0f;
            m_hold = true;
            for (const std::shared_ptr<CCompositionElement>& held : elements)
                held->SetTime(until);
            m_currentTime = until;
            return;
        }
    }
    ResolveParentInfo();
    for (const std::shared_ptr<CCompositionElement>& held : elements)
        if (!held->IsPaused())
            held->Update(dt);
}

void CCompositionSequence::Render()
{
    if (IsWaitingInManager())
        return;
    ResolveParentInfo();
    if (UpdateWorldTransform())
        for (const std::shared_ptr<CCompositionElement>& held : m_elements)
            held->SetTransformDirty(true);
    const float combined = GetOpacityFactor() * GetScrOpacity();
    if (GetOpacityFactor() < kInvisibleAlpha)
        return;
    if (m_considerParentOpacity && combined < kInvisibleAlpha)
        return;
    if (m_visibleHalfWidth > 0.0f && m_visibleHalfHeight > 0.0f) {
        const float w = m_visibleHalfWidth * GetScrScaleX();
        const float h = m_visibleHalfHeight * GetScrScaleY();
        SetClippingRect(GetScrX() - w, GetScrY() - h, 2.0f * w, 2.0f * h);
    }
    if (BeginClipping()) {
        // Drawing calls no script: the list stays as it is meanwhile.
        for (const std::shared_ptr<CCompositionElement>& held : m_elements) {
            if (!held->IsTimelineVisible())
                continue;
            if (m_considerParentOpacity)
                held->SetOpacityFactor(combined);
            if (UsesBlendColor())
                held->SetBlendColor(GetBlendColor());
            held->Render();
        }
    }
    EndClipping();
}

CCompositionSequence* CreateCompositionSequence()
{
    CCompositionSequence* sequence = new CCompositionSequence;
    sequence->WaitInManager();
    return HandToEntityManager(sequence, "CreateCompositionSequence");
}

}  // namespace Norvane
