#pragma once
// How values that belong to something else reach the scripts.
//
// A screen's timer, a button's sprite, a particle entity's system and its
// record, a level's task: each lives inside an entity (or beside it) and goes
// when the entity is deleted or when the entity replaces it. A script holds
// such a value through a CScriptValueHolder, which keeps the owner's live id
// and a token that expires when the value is replaced or freed; once either
// is gone a call through the script's reference raises the script error
// "attempt to use a deleted <class>" instead of reaching freed memory.
//
// The classes listed below are checked: a binding can hand one to the
// scripts only as a ScriptHandle (a pointer or reference return does not
// compile), and every argument of such a class is checked before the call.
// A value a script makes with the class's constructor belongs to the script
// object.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "framework/Entity.h"

class CTask;
class palParticleSystem;
struct palParticleSystemInfo;

namespace Norvane {

class Timer;

template <class T>
struct IsCheckedScriptValue : std::false_type
{};

template <>
struct IsCheckedScriptValue<Timer> : std::true_type
{};
template <>
struct IsCheckedScriptValue<CTask> : std::true_type
{};
template <>
struct IsCheckedScriptValue<palParticleSystem> : std::true_type
{};
template <>
struct IsCheckedScriptValue<palParticleSystemInfo> : std::true_type
{};

template <class T>
class CScriptValueHolder
{
public:
    // A value the script made: the script object owns it.
    explicit CScriptValueHolder(T* created) : m_owned(created), m_value(created) {}

    // A value the script keeps a share of.
    static CScriptValueHolder Share(std::shared_ptr<T> value)
    {
        CScriptValueHolder holder(nullptr);
        holder.m_value = value.get();
        holder.m_owned = std::move(value);
        return holder;
    }

    // A value of the owner entity (null: of nobody that goes away); with a
    // life token, also only while the token has not expired.
    static CScriptValueHolder Observe(T* value, const TIRQFramework::CEntity* owner,
                                      std::weak_ptr<const void> life = std::weak_ptr<const void>(),
                                      bool watchesLife = false)
    {
        CScriptValueHolder holder(nullptr);
        holder.m_value = value;
        holder.m_ownerLiveId = owner ? owner->GetLiveId() : 0;
        holder.m_life = std::move(life);
        holder.m_watchesLife = watchesLife;
        return holder;
    }

    // The same for a value held by a shared pointer: it is watched itself.
    template <class Shared>
    static CScriptValueHolder Observe(T* value, const TIRQFramework::CEntity* owner,
                                      const std::shared_ptr<Shared>& life)
    {
        return Observe(value, owner, std::weak_ptr<const void>(life), true);
    }

    // A part of this value (a record inside it), valid exactly as long.
    template <class U>
    CScriptValueHolder<U> Part(U* part) const
    {
        CScriptValueHolder<U> holder(nullptr);
        if (m_owned)
            holder.m_owned = std::shared_ptr<U>(m_owned, part);
        holder.m_value = part;
        holder.m_ownerLiveId = m_ownerLiveId;
        holder.m_life = m_life;
        holder.m_watchesLife = m_watchesLife;
        return holder;
    }

    // The value while it and its owner exist, else null.
    T* Get() const
    {
        if (m_owned)
            return m_owned.get();
        if (!m_value)
            return nullptr;
        if (m_ownerLiveId != 0 && !TIRQFramework::CEntity::FindLive(m_ownerLiveId))
            return nullptr;
        if (m_watchesLife && m_life.expired())
            return nullptr;
        return m_value;
    }

private:
    template <class>
    friend class CScriptValueHolder;

    std::shared_ptr<T> m_owned;
    T* m_value = nullptr;
    std::uint64_t m_ownerLiveId = 0;
    std::weak_ptr<const void> m_life;
    bool m_watchesLife = false;
};

// luabind reaches the value through this: null once it is gone, and the
// converters then refuse the call.
template <class T>
T* get_pointer(const CScriptValueHolder<T>& holder)
{
    return holder.Get();
}

// What a binding returns to hand a checked value to the script (nil when it
// is gone already).
template <class T>
struct ScriptHandle
{
    CScriptValueHolder<T> holder;
};

template <class T>
ScriptHandle<T> HandleOf(T* value, const TIRQFramework::CEntity* owner)
{
    return {CScriptValueHolder<T>::Observe(value, owner)};
}

template <class T, class Shared>
ScriptHandle<T> HandleOf(T* value, const TIRQFramework::CEntity* owner, const std::shared_ptr<Shared>& life)
{
    return {CScriptValueHolder<T>::Observe(value, owner, life)};
}

}  // namespace Norvane
