#pragma once

#include <cstdint>
#include <list>
#include <string>

#include <boost/noncopyable.hpp>

#include "platform/Vector.h"

namespace Norvane { class CEntityManager; }

namespace TIRQFramework {

class CEngine;

// Counts the entity objects that are constructed and not yet deleted,
// registered with the entity manager or not.
class CCountBase
{
public:
    CCountBase();
    virtual ~CCountBase();

    static int GetCount();

private:
    static int s_liveCount;
};

// Base of everything the engine updates and draws. Holds a transform relative
// to its parent and keeps its membership of the entity manager's draw list in
// step with its visibility. The parent link owns nothing: the entity manager
// owns registered entities, whoever created it owns an unregistered one.
class CEntity : public CCountBase, private boost::noncopyable
{
public:
    typedef std::list<CEntity*> ChildList;

    CEntity();
    virtual ~CEntity();

    virtual void Update(float dt);
    virtual void Render();
    virtual bool IsAlive();
    virtual void Hide();
    virtual void Show();
    virtual void Stop();
    virtual void Go();
    virtual void OnFocusGain();
    virtual void OnFocusLost();
    virtual void OnRegister();
    virtual void OnAttach();
    virtual void OnPositionChanged();
    virtual void OnScaleChanged();
    // The entity manager is about to delete this destroyed entity; it still
    // exists for script references during this call.
    virtual void OnBeforeDelete();

    // Tree and lifetime.
    void AttachTo(CEntity* parent);
    void Detach();
    void Destroy();
    void DestroyChildren();
    void DestroyEffectors();
    CEntity* GetParent() const { return m_parent; }
    bool HasChilds() const { return !m_children.empty(); }
    const ChildList& GetChilds() const { return m_children; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::string GetFullName() const;

    // Draw-list registration.
    void UpdateRenderRegistration();
    void SetVisible(bool visible);
    bool IsInDrawList() const { return m_inDrawList; }

    // State queries.
    bool IsHidden() const;
    bool IsPaused() const;
    bool IsVisible() const;
    bool IsActive() const;
    void SetActive(bool active) { m_active = active; }
    bool IsDestroyed() const { return m_destroyed; }

    // Local values.
    void SetX(float x);
    void SetY(float y);
    void SetXY(float x, float y);
    void SetZ(float z);
    void SetLayer(float layer);
    void SetAngle(float angle) { m_angle = angle; }
    void SetOpacity(float opacity);
    void SetScaleX(float scale);
    void SetScaleY(float scale);
    void SetScale(float scale);
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetZ() const { return m_z; }
    float GetAngle() const { return m_angle; }
    float GetOpacity() const { return m_opacity; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    float GetScale() const;
    palVector GetPos() const { return palVector(m_x, m_y); }
    palVector GetPosition() const { return GetPos(); }

    // Screen values, computed from the parent chain on every call.
    float GetScrX() const;
    float GetScrY() const;
    float GetScrXUnrotated() const;
    float GetScrYUnrotated() const;
    float GetScrZ() const;
    float GetScrAngle() const;
    float GetScrOpacity() const;
    float GetScrScaleX() const;
    float GetScrScaleY() const;
    float GetScrScale() const;
    float GetLayer() const;

    // Screen-value setters: each sets the local value that gives the
    // requested screen value under the current parent chain.
    void SetScrXY(float x, float y);
    void SetScrX(float x);
    void SetScrY(float y);
    void SetScrZ(float z);
    void SetScrAngle(float angle);
    void SetScrOpacity(float opacity);
    void SetScrScaleX(float scale);
    void SetScrScaleY(float scale);
    void SetScrScale(float scale);

    CEngine* GetEngine() const { return m_engine; }

    // Liveness. Every entity gets an id when it is made that no later entity
    // ever gets again; FindLive answers the entity while it exists and null
    // once it is gone (or is being deleted by the entity manager), so holders
    // of an id never reach freed memory.
    std::uint64_t GetLiveId() const { return m_liveId; }
    static CEntity* FindLive(std::uint64_t id);

    // True from the entity's registration with the entity manager on: the
    // manager then owns it and deletes it.
    bool IsRegistered() const { return m_registered; }

    // Owned, updated and drawn by a holder other than the entity manager (a
    // composition its elements, an element its own effector), whatever the
    // parent link says: the manager never draws it, and nothing may hand it
    // to the manager. The mark stays for the entity's life.
    void MarkOwnedByHolder();
    bool IsOwnedByHolder() const { return m_ownedByHolder; }

    // The entity's own hidden and paused flags, without the ancestors'.
    bool GetHiddenFlag() const { return m_hidden; }
    void SetHiddenFlag(bool hidden);
    bool GetPausedFlag() const { return m_paused; }
    void SetPausedFlag(bool paused) { m_paused = paused; }

private:
    friend class Norvane::CEntityManager;

    // Takes the entity out of the live table; FindLive answers null for its
    // id from now on. Safe to call more than once.
    void EndLiveness();

    Norvane::CEntityManager* GetManager() const;
    void MarkDrawOrderForSorting();
    bool IsSelfOrAncestorOf(const CEntity* entity) const;

    // What every frame's walks read (position, order, state, the parent
    // chain) comes first, so that it shares the object's first cache line.
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_layer = 0.0f;
    float m_angle = 0.0f;
    float m_opacity = 1.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_destroyed = false;
    bool m_hidden = false;
    bool m_paused = false;
    bool m_visible = true;
    bool m_active = true;
    bool m_inDrawList = false;
    bool m_registered = false;
    bool m_ownedByHolder = false;
    CEntity* m_parent = nullptr;
    std::uint64_t m_liveId = 0;
    CEngine* m_engine;
    ChildList m_children;
    std::string m_name;
};

// The state and order queries below run for every entity in every frame's
// walks, so they are inline.
inline bool CEntity::IsHidden() const
{
    for (const CEntity* e = this; e; e = e->m_parent)
        if (e->m_hidden)
            return true;
    return false;
}

inline bool CEntity::IsPaused() const
{
    for (const CEntity* e = this; e; e = e->m_parent)
        if (e->m_paused)
            return true;
    return false;
}

inline bool CEntity::IsVisible() const
{
    return m_visible && !m_destroyed && !IsHidden();
}

inline bool CEntity::IsActive() const
{
    return m_active && !m_destroyed && !IsPaused();
}

inline float CEntity::GetScrZ() const
{
    return m_parent ? m_z + m_parent->GetScrZ() : m_z;
}

inline float CEntity::GetLayer() const
{
    for (const CEntity* e = this; e; e = e->m_parent)
        if (e->m_layer != 0.0f)
            return e->m_layer;
    return 0.0f;
}

}  // namespace TIRQFramework
