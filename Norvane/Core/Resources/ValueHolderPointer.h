#pragma once
// The counted pointer handed out by the resource cache. Every pointer that
// refers to a holder accounts for exactly one count of it; when a release
// takes the last count, the owner's release callback decides what happens to
// the value (or, without an owner, the holder is simply deleted).
//
// Each pointer guards its own holder field with a lock of its own, so
// pointers may be copied and released on any thread. A release that reaches
// zero calls the owner while holding that lock: owners may take their own
// lock in the callback, never the other way round.

#include "Norvane/Core/Resources/ValueHolder.h"

#include <mutex>

namespace Norvane {

template <class T, class Owner>
class CValueHolderPointer {
public:
    using Holder = CValueHolder<T>;
    using ReleaseCallback = void (Owner::*)(Holder*);

    CValueHolderPointer() = default;

    // Counts the holder without taking this pointer's lock: nobody else can
    // see the pointer yet, and owners make pointers while holding their own
    // lock, which must never come before a pointer's lock.
    CValueHolderPointer(Owner* owner, Holder* holder, ReleaseCallback callback)
        : m_holder(holder), m_owner(owner), m_callback(callback)
    {
        if (m_holder)
            m_holder->AddRef();
    }

    CValueHolderPointer(const CValueHolderPointer& other)
    {
        std::lock_guard<std::mutex> guard(other.m_lock);
        m_holder = other.m_holder;
        m_owner = other.m_owner;
        m_callback = other.m_callback;
        if (m_holder)
            m_holder->AddRef();
    }

    // The new holder is counted before the old one is given back, so
    // assigning a pointer to itself, or to another pointer of the same
    // holder, never lets the count touch zero on the way.
    CValueHolderPointer& operator=(const CValueHolderPointer& other)
    {
        if (this == &other)
            return *this;
        Holder* holder;
        Owner* owner;
        ReleaseCallback callback;
        {
            std::lock_guard<std::mutex> guard(other.m_lock);
            holder = other.m_holder;
            owner = other.m_owner;
            callback = other.m_callback;
            if (holder)
                holder->AddRef();
        }
        Release();
        std::lock_guard<std::mutex> guard(m_lock);
        m_holder = holder;
        m_owner = owner;
        m_callback = callback;
        return *this;
    }

    virtual ~CValueHolderPointer() { Release(); }

    void AddRef()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_holder)
            m_holder->AddRef();
    }

    // Gives back this pointer's count, once: afterwards it refers to nothing.
    void Release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_holder)
            return;
        Holder* holder = m_holder;
        m_holder = nullptr;
        if (holder->Release() != 0)
            return;
        if (m_owner && m_callback)
            (m_owner->*m_callback)(holder);
        else
            delete holder;
    }

    Holder* GetHolder() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_holder;
    }

    // The held value, or the empty value of T when the pointer is empty.
    T GetValue() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_holder ? m_holder->GetValue() : T();
    }

private:
    Holder* m_holder = nullptr;
    Owner* m_owner = nullptr;
    ReleaseCallback m_callback = nullptr;
    mutable std::mutex m_lock;
};

}  // namespace Norvane
