#pragma once
// How entities reach the scripts.
//
// Every entity a script holds is held through a CScriptEntityHolder, which
// keeps the entity's live id: once the entity is deleted, a call through the
// script's reference raises the script error "attempt to use a deleted
// entity (<class>)", reported like any other script error, instead of
// reaching freed memory; also a call of a method of a mix-in base (the clip
// rectangle, the reference count). The converters below make this the only
// way an entity pointer or reference crosses into or out of the script,
// whatever the function, method, global or callback argument it passes
// through.
//
// Ownership:
//  - an entity the program hands to the scripts (a "Create..." factory's
//    result, a global, a callback argument) is only observed by the script;
//  - an entity made by a script class's constructor belongs to the script
//    object until it is registered with the entity manager, and to the
//    manager alone from then on: the script object deletes it when it is
//    collected only if it was never registered.
// Never bind entity functions with luabind's adopt policy: the manager takes
// an entity by its registration, not from the script object.
//
// Bind an entity class with EntityScriptClass, which names the holder:
//     EntityScriptClass<CSpriteEntity, CEntity>("CSpriteEntity")
//         .def(luabind::constructor<const std::string&>())
//         .def("SetColor", &CSpriteEntity::SetColor)

#include <luabind/luabind.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "Norvane/Core/Script/ScriptValueHolder.h"
#include "Norvane/Engine/EntityRef.h"

namespace Norvane {

// Raised into the script by a call through a reference to a deleted entity;
// the message names the script class when it is known.
class CStaleEntityError : public std::runtime_error
{
public:
    explicit CStaleEntityError(const char* className = nullptr);
    // The error of another kind of watched object, with its own message.
    static CStaleEntityError WithMessage(const std::string& message);

private:
    struct MessageTag {};
    CStaleEntityError(MessageTag, const std::string& message);
};

// Other watched objects reach the scripts through holders of their own that
// answer null once the object is gone (as CScriptEntityHolder does); a call
// through such a holder then fails with this message in place of the
// entity's. Main thread only.
void SetStaleObjectMessage(luabind::detail::class_id holderClass, const std::string& message);

template <class Holder>
void SetStaleObjectMessage(const std::string& message)
{
    SetStaleObjectMessage(luabind::detail::registered_class<Holder>::id, message);
}

// A call through a value holder (CScriptValueHolder) whose value is gone
// fails with "attempt to use a deleted " and the value's script class. Main
// thread only.
void SetStaleValueHolder(luabind::detail::class_id holderClass);

template <class T>
void DeclareCheckedScriptValue()
{
    SetStaleValueHolder(luabind::detail::registered_class<CScriptValueHolder<T>>::id);
}

namespace detail {

template <class T>
struct IsScriptEntity
  : std::is_convertible<typename std::remove_cv<T>::type*, TIRQFramework::CEntity*>
{};

}  // namespace detail

// T is an entity class, or a mix-in base of entities (the clip rectangle, the
// reference count), reached through the live id of the entity it is part of.
template <class T>
class CScriptEntityHolder
{
public:
    // The form a script class's constructor uses: the script object owns the
    // new entity until the entity manager takes it.
    explicit CScriptEntityHolder(T* created)
      : m_object(created), m_liveId(LiveIdOf(created)), m_owning(created != nullptr)
    {
    }

    // An entity the program hands to the scripts: observed only.
    static CScriptEntityHolder Observe(T* entity) { return Observe(entity, LiveIdOf(entity)); }

    // The same for an object that is an entity or part of one; liveId is
    // that entity's.
    static CScriptEntityHolder Observe(T* object, std::uint64_t liveId)
    {
        CScriptEntityHolder holder;
        holder.m_object = object;
        holder.m_liveId = liveId;
        return holder;
    }

    // A copy only observes; a move takes the ownership along.
    CScriptEntityHolder(const CScriptEntityHolder& other) : m_object(other.m_object), m_liveId(other.m_liveId) {}
    CScriptEntityHolder(CScriptEntityHolder&& other) noexcept
      : m_object(other.m_object), m_liveId(other.m_liveId), m_owning(other.m_owning)
    {
        other.m_owning = false;
    }
    CScriptEntityHolder& operator=(CScriptEntityHolder other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_liveId, other.m_liveId);
        std::swap(m_owning, other.m_owning);
        return *this;
    }

    ~CScriptEntityHolder()
    {
        if constexpr (detail::IsScriptEntity<T>::value) {
            if (!m_owning)
                return;
            T* entity = Get();
            if (entity && !entity->IsRegistered())
                delete entity;
        }
    }

    // The object while its entity exists, else null.
    T* Get() const { return m_liveId != 0 && TIRQFramework::CEntity::FindLive(m_liveId) ? m_object : nullptr; }
    bool IsOwning() const { return m_owning; }

private:
    CScriptEntityHolder() = default;

    static std::uint64_t LiveIdOf(T* created)
    {
        if constexpr (detail::IsScriptEntity<T>::value)
            return created ? created->GetLiveId() : 0;
        else
            return 0;
    }

    T* m_object = nullptr;
    std::uint64_t m_liveId = 0;
    bool m_owning = false;
};

// luabind reaches the object through this for every use of a script value.
// Null once the entity is gone: luabind's own comparison and text of objects
// then answer for an empty object, and the converters below refuse the call.
template <class T>
T* get_pointer(const CScriptEntityHolder<T>& holder)
{
    return holder.Get();
}

// The script class of an entity class T with its script bases: luabind's
// class_ with the checked holder. Entity classes are bound with this only.
template <class T, class... Bases>
using EntityScriptClass = luabind::class_<T, luabind::bases<Bases...>, CScriptEntityHolder<T>>;

namespace detail {

// The classes whose pointers and references cross into the script through
// the converters below: every polymorphic class, so that the entities and
// their mix-in bases are covered whatever function they pass through. For a
// class that is no entity and no part of one they do what luabind does,
// except that a script value whose object is gone fails the call instead of
// handing on a null object.
template <class T>
struct UsesEntityConverter
  : std::disjunction<IsCheckedScriptValue<typename std::remove_cv<T>::type>,
                     std::is_polymorphic<typename std::remove_cv<T>::type>>
{};

template <class T>
struct DependentFalse : std::false_type
{};

// Installs the handler that turns CStaleEntityError into a plain script
// error message; the script host does this when it starts.
void InstallStaleEntityHandler();

// Shared part of the entity converters: the live entity behind a script
// value, or a note that the value names a deleted one.
struct EntityConverterBase
{
    typedef boost::mpl::false_ is_native;

    void* result = nullptr;
    std::string staleMessage;  // set when the value's object is gone

    int consumed_args() const { return 1; }

    // The match score of the value at index as the class id, as luabind
    // scores it; a value whose entity is gone matches and is refused when
    // the call is made (so that the error names it).
    int Match(lua_State* L, int index, luabind::detail::class_id target, bool toConst);

    // Throws when the matched value names a deleted entity.
    void* Checked() const;

    // Pushes the object: an entity, or a part of one, through an observing
    // checked holder (nil for an entity that is being deleted); any other
    // object as luabind pushes it.
    template <class T>
    static void Push(lua_State* L, T* object)
    {
        if constexpr (IsCheckedScriptValue<typename std::remove_cv<T>::type>::value)
            static_assert(DependentFalse<T>::value, "hand a checked value to the scripts as a ScriptHandle");
        if (!object) {
            lua_pushnil(L);
            return;
        }
        if (luabind::get_back_reference(L, object))
            return;
        const TIRQFramework::CEntity* entity = EntityOf(object);
        if (!entity) {
            luabind::detail::make_instance(L, object);
            return;
        }
        if (!TIRQFramework::CEntity::FindLive(entity->GetLiveId())) {
            lua_pushnil(L);
            return;
        }
        luabind::detail::make_instance(L, CScriptEntityHolder<T>::Observe(object, entity->GetLiveId()));
    }

    template <class T>
    static const TIRQFramework::CEntity* EntityOf(const T* object)
    {
        if constexpr (IsScriptEntity<T>::value)
            return object;
        else if constexpr (std::is_polymorphic<T>::value)
            return dynamic_cast<const TIRQFramework::CEntity*>(object);
        else
            return nullptr;
    }
};

struct EntityPointerConverter : EntityConverterBase
{
    typedef EntityPointerConverter type;

    template <class T>
    void apply(lua_State* L, T* entity) { Push(L, entity); }

    template <class T>
    T* apply(lua_State*, luabind::detail::by_pointer<T>, int) { return static_cast<T*>(Checked()); }

    template <class T>
    int match(lua_State* L, luabind::detail::by_pointer<T>, int index)
    {
        if (lua_isnil(L, index))
            return 0;
        return Match(L, index, luabind::detail::registered_class<T>::id, false);
    }

    template <class T>
    void converter_postcall(lua_State*, luabind::detail::by_pointer<T>, int) {}
};

struct EntityConstPointerConverter : EntityConverterBase
{
    typedef EntityConstPointerConverter type;

    template <class T>
    void apply(lua_State* L, const T* entity) { Push(L, entity); }

    template <class T>
    const T* apply(lua_State*, luabind::detail::by_const_pointer<T>, int) { return static_cast<T*>(Checked()); }

    template <class T>
    int match(lua_State* L, luabind::detail::by_const_pointer<T>, int index)
    {
        if (lua_isnil(L, index))
            return 0;
        return Match(L, index, luabind::detail::registered_class<T>::id, true);
    }

    template <class T>
    void converter_postcall(lua_State*, luabind::detail::by_const_pointer<T>, int) {}
};

struct EntityReferenceConverter : EntityConverterBase
{
    typedef EntityReferenceConverter type;

    template <class T>
    void apply(lua_State* L, T& entity) { Push(L, &entity); }

    template <class T>
    T& apply(lua_State*, luabind::detail::by_reference<T>, int) { return *static_cast<T*>(Checked()); }

    template <class T>
    int match(lua_State* L, luabind::detail::by_reference<T>, int index)
    {
        return Match(L, index, luabind::detail::registered_class<T>::id, false);
    }

    template <class T>
    void converter_postcall(lua_State*, luabind::detail::by_reference<T>, int) {}
};

struct EntityConstReferenceConverter : EntityConverterBase
{
    typedef EntityConstReferenceConverter type;

    template <class T>
    void apply(lua_State* L, const T& entity) { Push(L, &entity); }

    template <class T>
    const T& apply(lua_State*, luabind::detail::by_const_reference<T>, int)
    {
        return *static_cast<T*>(Checked());
    }

    template <class T>
    int match(lua_State* L, luabind::detail::by_const_reference<T>, int index)
    {
        return Match(L, index, luabind::detail::registered_class<T>::id, true);
    }

    template <class T>
    void converter_postcall(lua_State*, luabind::detail::by_const_reference<T>, int) {}
};

// A checked value taken by value: copied from the live value, refused when
// it is gone; one handed out by value becomes the script's own copy.
struct CheckedValueConverter : EntityConverterBase
{
    typedef CheckedValueConverter type;

    template <class T>
    void apply(lua_State* L, const T& value)
    {
        luabind::detail::make_instance(L, CScriptValueHolder<T>(new T(value)));
    }

    template <class T>
    T apply(lua_State*, luabind::detail::by_value<T>, int)
    {
        return *static_cast<T*>(Checked());
    }

    template <class T>
    int match(lua_State* L, luabind::detail::by_value<T>, int index)
    {
        return Match(L, index, luabind::detail::registered_class<T>::id, true);
    }

    template <class T>
    void converter_postcall(lua_State*, luabind::detail::by_value<T>, int) {}
};

}  // namespace detail
}  // namespace Norvane

namespace luabind {

template <class T>
struct default_converter<T, typename std::enable_if<Norvane::IsCheckedScriptValue<T>::value>::type>
  : Norvane::detail::CheckedValueConverter
{};

template <class T>
struct default_converter<Norvane::ScriptHandle<T>> : native_converter_base<Norvane::ScriptHandle<T>>
{
    static int compute_score(lua_State*, int) { return -1; }
    Norvane::ScriptHandle<T> from(lua_State*, int) { return {Norvane::CScriptValueHolder<T>(nullptr)}; }
    void to(lua_State* L, const Norvane::ScriptHandle<T>& handle)
    {
        if (handle.holder.Get())
            luabind::detail::make_instance(L, handle.holder);
        else
            lua_pushnil(L);
    }
};

template <class T>
struct default_converter<const Norvane::ScriptHandle<T>&> : default_converter<Norvane::ScriptHandle<T>>
{};

template <class T>
struct default_converter<T*, typename std::enable_if<Norvane::detail::UsesEntityConverter<T>::value &&
                                                     !std::is_const<T>::value>::type>
  : Norvane::detail::EntityPointerConverter
{};

template <class T>
struct default_converter<const T*, typename std::enable_if<Norvane::detail::UsesEntityConverter<T>::value>::type>
  : Norvane::detail::EntityConstPointerConverter
{};

// The forms a pointer value takes when luabind pushes a stored value (a global
// assignment, a table field, a callback argument: luabind takes those as
// T const&, an object made from a value).
template <class T>
struct default_converter<T* const, typename std::enable_if<Norvane::detail::UsesEntityConverter<T>::value &&
                                                           !std::is_const<T>::value>::type>
  : Norvane::detail::EntityPointerConverter
{};

template <class T>
struct default_converter<const T* const,
                         typename std::enable_if<Norvane::detail::UsesEntityConverter<T>::value>::type>
  : Norvane::detail::EntityConstPointerConverter
{};

template <class T>
struct default_converter<T&, typename std::enable_if<Norvane::detail::UsesEntityConverter<T>::value &&
                                                     !std::is_const<T>::value>::type>
  : Norvane::detail::EntityReferenceConverter
{};

template <class T>
struct default_converter<const T&, typename std::enable_if<Norvane::detail::UsesEntityConverter<T>::value>::type>
  : Norvane::detail::EntityConstReferenceConverter
{};

}  // namespace luabind
