#include "Norvane/Core/Script/EntityHolder.h"

#include <string>

namespace Norvane {

CStaleEntityError::CStaleEntityError(const char* className)
    : std::runtime_error(className ? std::string("attempt to use a deleted entity (") + className + ")"
                                   : std::string("attempt to use a deleted entity"))
{
}

namespace detail {

namespace {

void PushStaleEntityMessage(lua_State* L, const CStaleEntityError& error)
{
    lua_pushstring(L, error.what());
}

}  // namespace

void InstallStaleEntityHandler()
{
    // The handler list is the process's, not the state's: once is enough.
    static const bool installed = [] {
        luabind::register_exception_handler<CStaleEntityError>(&PushStaleEntityMessage);
        return true;
    }();
    (void)installed;
}

int EntityConverterBase::Match(lua_State* L, int index, luabind::detail::class_id target, bool toConst)
{
    luabind::detail::object_rep* object = luabind::detail::get_instance(L, index);
    if (!object)
        return -1;
    if (!toConst && object->is_const())
        return -1;
    const std::pair<void*, int> found = object->get_instance(target);
    if (found.second < 0)
        return -1;
    result = found.first;
    // No object behind a script value that holds one: a checked holder whose
    // entity is gone. Refused when the call is made, naming the class.
    staleClass = result ? nullptr : object->crep()->name();
    return toConst && !object->is_const() ? found.second + 10 : found.second;
}

void* EntityConverterBase::Checked() const
{
    if (staleClass)
        throw CStaleEntityError(staleClass);
    return result;
}

}  // namespace detail
}  // namespace Norvane
