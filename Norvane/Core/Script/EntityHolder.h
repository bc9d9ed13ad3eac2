#pragma once
// How entities reach the scripts.
//
// Every entity a script holds is held through a CScriptEntityHolder, which
// keeps the entity's live id: once the entity is deleted, a call through the
// script's reference raises the script error "attempt to use a deleted
// entity (<class>)", reported like any other script error, instead of
// reaching freed memory. The converters below make this the only way an
// entity pointer or reference crosses into or out of the script, whatever
// the function, method, global or callback argument it passes through.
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

#include <stdexcept>
#include <type_traits>
#include <utility>

#include "Norvane/Engine/EntityRef.h"

namespace Norvane {

// Raised into the script by a call through a reference to a deleted entity;
// the message names the script class when it is known.
class CStaleEntityError : public std::runtime_error
{
public:
    explicit CStaleEntityError(const char* className = nullptr);
};

template <class T>
class CScriptEntityHolder
{
public:
    // The form a script class's constructor uses: the script object owns the
    // new entity until the entity manager takes it.
    explicit CScriptEntityHolder(T* created) : m_ref(created), m_owning(created != nullptr) {}

    // An entity the program hands to the scripts: observed only.
    static CScriptEntityHolder Observe(T* entity)
    {
        CScriptEntityHolder holder(nullptr);
        holder.m_ref = CEntityRef<T>(entity);
        return holder;
    }

    // A copy only observes; a move takes the ownership along.
    CScriptEntityHolder(const CScriptEntityHolder& other) : m_ref(other.m_ref) {}
    CScriptEntityHolder(CScriptEntityHolder&& other) noexcept : m_ref(other.m_ref), m_owning(other.m_owning)
    {
        other.m_owning = false;
    }
    CScriptEntityHolder& operator=(CScriptEntityHolder other) noexcept
    {
        std::swap(m_ref, other.m_ref);
        std::swap(m_owning, other.m_owning);
        return *this;
    }

    ~CScriptEntityHolder()
    {
        if (!m_owning)
            return;
        T* entity = m_ref.Get();
        if (entity && !entity->IsRegistered())
            delete entity;
    }

    // The entity while it exists, else null.
    T* Get() const { return m_ref.Get(); }
    bool IsOwning() const { return m_owning; }

private:
    CEntityRef<T> m_ref;
    bool m_owning = false;
};

// luabind reaches the object through this for every use of a script value,
// whatever the converter (also those of mix-in bases that are no entities):
// a deleted entity fails the call here.
template <class T>
T* get_pointer(const CScriptEntityHolder<T>& holder)
{
    if (T* entity = holder.Get())
        return entity;
    throw CStaleEntityError();
}

// The script class of an entity class T with its script bases: luabind's
// class_ with the checked holder. Entity classes are bound with this only.
template <class T, class... Bases>
using EntityScriptClass = luabind::class_<T, luabind::bases<Bases...>, CScriptEntityHolder<T>>;

namespace detail {

template <class T>
struct IsScriptEntity
  : std::is_convertible<typename std::remove_cv<T>::type*, TIRQFramework::CEntity*>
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
    const char* staleClass = nullptr;

    int consumed_args() const { return 1; }

    // The match score of the value at index as the class id, as luabind
    // scores it; a deleted entity matches with score 0 and is refused when
    // the call is made (so that the error names it).
    int Match(lua_State* L, int index, luabind::detail::class_id target, bool toConst);

    // Throws when the matched value names a deleted entity.
    void* Checked() const;

    // Pushes the entity through an observing holder; nil for null, and for
    // an entity that is being deleted.
    template <class T>
    static void Push(lua_State* L, T* entity)
    {
        if (!entity || !TIRQFramework::CEntity::FindLive(entity->GetLiveId())) {
            lua_pushnil(L);
            return;
        }
        if (luabind::get_back_reference(L, entity))
            return;
        luabind::detail::make_instance(L, CScriptEntityHolder<T>::Observe(entity));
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

}  // namespace detail
}  // namespace Norvane

namespace luabind {

template <class T>
struct default_converter<T*, typename std::enable_if<Norvane::detail::IsScriptEntity<T>::value &&
                                                     !std::is_const<T>::value>::type>
  : Norvane::detail::EntityPointerConverter
{};

template <class T>
struct default_converter<const T*, typename std::enable_if<Norvane::detail::IsScriptEntity<T>::value>::type>
  : Norvane::detail::EntityConstPointerConverter
{};

template <class T>
struct default_converter<T&, typename std::enable_if<Norvane::detail::IsScriptEntity<T>::value &&
                                                     !std::is_const<T>::value>::type>
  : Norvane::detail::EntityReferenceConverter
{};

template <class T>
struct default_converter<const T&, typename std::enable_if<Norvane::detail::IsScriptEntity<T>::value>::type>
  : Norvane::detail::EntityConstReferenceConverter
{};

}  // namespace luabind
