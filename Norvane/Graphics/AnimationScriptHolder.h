#pragma once
// How pictures reach the scripts.
//
// A counted animation (CAnimation) in the script is held through a
// CScriptAnimationHolder, which watches the animation: once it is deleted,
// a call through the script's reference raises the script error "attempt to
// use a deleted animation", reported like any other script error, instead of
// reaching freed memory. Every CAnimation pointer the program passes to the
// scripts goes through it, also as a sprite or animation pointer.
//
// Ownership: an animation that a script function creates
// ("CreateAnimationByTextureName", "CloneAnimation") belongs to the script
// object until an owner in the program takes it (CAnimation::MarkOwned), and
// to that owner alone from then on; any other animation is only observed.
// Other sprites and animations (those of the resource script, those that
// entities show) are passed as plain references.

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <utility>

#include "Norvane/Core/Script/EntityHolder.h"
#include "Norvane/Graphics/Animation.h"

namespace Norvane {

class CStaleAnimationError : public std::runtime_error
{
public:
    CStaleAnimationError();
};

class CScriptAnimationHolder
{
public:
    // Owning: the script object deletes the animation when it is collected,
    // unless an owner in the program took it.
    explicit CScriptAnimationHolder(CAnimation* created) : m_ref(created), m_owning(created != nullptr) {}

    static CScriptAnimationHolder Observe(CAnimation* animation)
    {
        CScriptAnimationHolder holder(nullptr);
        holder.m_ref = CAnimationRef(animation);
        return holder;
    }

    // A copy only observes; a move takes the ownership along.
    CScriptAnimationHolder(const CScriptAnimationHolder& other) : m_ref(other.m_ref) {}
    CScriptAnimationHolder(CScriptAnimationHolder&& other) noexcept : m_ref(other.m_ref), m_owning(other.m_owning)
    {
        other.m_owning = false;
    }
    CScriptAnimationHolder& operator=(CScriptAnimationHolder other) noexcept
    {
        std::swap(m_ref, other.m_ref);
        std::swap(m_owning, other.m_owning);
        return *this;
    }

    ~CScriptAnimationHolder()
    {
        CAnimation* animation = m_owning ? m_ref.Get() : nullptr;
        if (animation && !animation->IsOwned())
            delete animation;
    }

    CAnimation* Get() const { return m_ref.Get(); }

private:
    CAnimationRef m_ref;
    bool m_owning = false;
};

// luabind reaches the animation through this for every use of a script
// value. Null once the animation is gone: the converters then fail the call
// with "attempt to use a deleted animation", and luabind's own comparison and
// text of the value stay harmless (an exception thrown here would cross
// luabind's metamethods, which catch none).
inline CAnimation* get_pointer(const CScriptAnimationHolder& holder)
{
    return holder.Get();
}

// What the script functions that create an animation return: the script
// object made for it owns it.
struct ScriptOwnedAnimation
{
    CAnimation* animation;
};

namespace detail {

// Installs the handler that turns CStaleAnimationError into a plain script
// error message; the registration of the picture classes does this.
void InstallStaleAnimationHandler();

// Pushes a sprite or animation: a counted animation through an observing
// holder, anything else as a plain reference; nil for null.
void PushPicture(lua_State* L, palSprite* picture);

template <class T>
struct PicturePointerConverter : EntityPointerConverter
{
    typedef PicturePointerConverter type;

    using EntityPointerConverter::apply;
    void apply(lua_State* L, T* picture) { PushPicture(L, picture); }
};

}  // namespace detail
}  // namespace Norvane

namespace luabind {

template <>
struct default_converter<Norvane::CAnimation*> : Norvane::detail::PicturePointerConverter<Norvane::CAnimation>
{};

template <>
struct default_converter<palAnimation*> : Norvane::detail::PicturePointerConverter<palAnimation>
{};

template <>
struct default_converter<palSprite*> : Norvane::detail::PicturePointerConverter<palSprite>
{};

// The forms the pointers take when luabind pushes a stored value (a global
// assignment, an object made from a value).
template <>
struct default_converter<Norvane::CAnimation* const> : default_converter<Norvane::CAnimation*>
{};

template <>
struct default_converter<palAnimation* const> : default_converter<palAnimation*>
{};

template <>
struct default_converter<palSprite* const> : default_converter<palSprite*>
{};

template <>
struct default_converter<Norvane::ScriptOwnedAnimation> : native_converter_base<Norvane::ScriptOwnedAnimation>
{
    static int compute_score(lua_State*, int) { return -1; }
    Norvane::ScriptOwnedAnimation from(lua_State*, int) { return {nullptr}; }
    void to(lua_State* L, const Norvane::ScriptOwnedAnimation& value);
};

template <>
struct default_converter<const Norvane::ScriptOwnedAnimation&> : default_converter<Norvane::ScriptOwnedAnimation>
{};

}  // namespace luabind
