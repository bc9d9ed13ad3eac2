#pragma once
// A reference to an entity that knows when the entity is gone. Any entity
// may be destroyed by a script at any time and deleted by the entity
// manager's next sweep, so a plain pointer kept from one frame to the next
// may dangle; this one answers null instead. It owns nothing.

#include <cstdint>

#include "framework/Entity.h"

namespace Norvane {

template <class T>
class CEntityRef
{
public:
    CEntityRef() = default;
    CEntityRef(T* entity) : m_entity(entity), m_liveId(entity ? LiveIdOf(entity) : 0) {}

    // The entity while it exists, else null.
    T* Get() const { return m_liveId != 0 && TIRQFramework::CEntity::FindLive(m_liveId) ? m_entity : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    // Whether this refers to that entity (compares identity only; the
    // entity need not exist any more).
    bool Refers(const T* entity) const { return entity != nullptr && entity == m_entity; }

    void Reset() { *this = CEntityRef(); }

    // The entity as it was stored, without the liveness check: for
    // identity only, never to be followed.
    T* Unchecked() const { return m_entity; }
    std::uint64_t GetLiveId() const { return m_liveId; }

private:
    static std::uint64_t LiveIdOf(const TIRQFramework::CEntity* entity) { return entity->GetLiveId(); }

    T* m_entity = nullptr;
    std::uint64_t m_liveId = 0;
};

}  // namespace Norvane
