#pragma once
// A timeline of composition elements that scripts build and play: it owns
// its elements, updates them with its own (optionally speed-scaled) time
// and draws them in the order added, optionally clipped to a rectangle
// around itself. It is an element itself and can be nested in another
// sequence.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <luabind/object.hpp>

#include "Norvane/Engine/Composition/CompositionElement.h"
#include "Norvane/Engine/RenderClipper.h"

namespace Norvane {

class CCompositionSequence : public CCompositionElement, public CRenderClipper
{
public:
    typedef std::vector<std::shared_ptr<CCompositionElement>> ElementList;

    // Paused and not registered: it hands itself to the entity manager when
    // it is first attached to an entity.
    CCompositionSequence();
    // For the script factory: the manager owns the sequence from now on, so
    // one that is never attached is still deleted, but neither updates nor
    // draws it until its first attachment.
    void WaitInManager();
    ~CCompositionSequence() override;

    void Update(float dt) override;
    void Render() override;
    void OnAttach() override;
    void SetTransformDirty(bool dirty) override;
    void SetVisible(bool visible) override;
    // Seeks the sequence and every element to the time.
    void SetTime(float time) override;
    void SetToEnd(bool toEnd) override;

    // Takes a share of the element (from the entity manager, when it holds
    // it). Refuses the sequence itself and any sequence that holds this one.
    void AddElement(CCompositionElement* element);
    // Drops every entry of the element.
    void RemoveElement(CCompositionElement* element);
    // Resolved at the next Play, Resume, Update or Render.
    void RegisterParentInfo(const std::string& child, const std::string& parent);
    CCompositionElement* GetElementByName(const std::string& name) const;
    const ElementList& GetElements() const { return m_elements; }
    // True when the element is this sequence or is held by it, at any depth.
    bool Holds(const CCompositionElement* element) const;

    // The duration turns the sequence's own clock on.
    void SetDuration(float seconds);
    float GetDuration() const { return m_duration; }
    void SetSpeed(float factor);
    float GetSpeed() const { return m_speed; }
    void SetCyclic(bool cyclic) { m_cyclic = cyclic; }
    bool IsCyclic() const { return m_cyclic; }
    void SetDestroysOnEnd(bool destroys) { m_destroysOnEnd = destroys; }
    bool IsDestroysOnEnd() const { return m_destroysOnEnd; }
    void SetConsiderParentOpacity(bool consider) { m_considerParentOpacity = consider; }
    float GetCurrentTime() const { return m_currentTime; }
    // A global function's name, or a method of the object.
    void SetEndAction(const std::string& name);
    void SetEndAction(const std::string& name, const luabind::object& object);
    // Clips to the rectangle of these half sizes around the sequence; a
    // size of 0 or less turns the clipping off.
    void SetVisibleRect(float halfWidth, float halfHeight);

    void Play();
    void PlayWithDelay(float delay);
    // Seeks to from and plays; holds when the time reaches until.
    void PlayFrom(float from, float until);
    void PlayFrom(float from);
    void Pause() { m_hold = true; }
    void Resume();
    bool IsHeld() const { return m_hold; }

private:
    void ResolveParentInfo();
    void StretchElementDurations();
    void End();
    bool IsWaitingInManager() const;

    bool m_speedScaling = false;
    bool m_ownClock = false;
    bool m_cyclic = false;
    bool m_delayedStartPending = false;
    bool m_destroysOnEnd = true;
    bool m_hold = false;
    bool m_registered = false;
    // Waiting in the manager for its first attachment: neither run nor
    // drawn meanwhile, its own active and visible flags left to scripts.
    bool m_waiting = false;
    bool m_considerParentOpacity = true;
    // The timeline ended and has not been started or sought since: the end
    // is handled once.
    bool m_ended = false;
    ElementList m_elements;
    std::map<std::string, std::string> m_parentRegistrations;
    float m_duration = 1.0f;
    float m_currentTime = 0.0f;
    float m_speed = 1.0f;
    float m_remainingDelay = 0.0f;
    float m_playUntil = -1.0f;
    float m_visibleHalfWidth = -1.0f;
    float m_visibleHalfHeight = -1.0f;
    std::string m_endActionName;
    luabind::object m_endActionObject;
};

CCompositionSequence* CreateCompositionSequence();

}  // namespace Norvane
