/*
 * Keeps two process-wide lists that give script holder classes the message a call through an
 * emptied holder fails with, and scores and checks script values for the entity converters. Match
 * scores a value and, when its object is gone, picks a message: a registered object message first,
 * then the value-holder text with the class name, else the default entity message. Checked throws
 * that message when the call is made, and InstallStaleEntityHandler lets luabind turn the
 * exception into a script error string.
 */
#include "Norvane/Core/Script/EntityHolder.h"

#include <string>
#include <utility>
#include <vector>

namespace Norvane {

namespace {

// A function-local static is built on first use, so the list exists whatever order static
// initialisers run in.
std::vector<std::pair<luabind::detail::class_id, std::string>>& StaleObjectMessages()
{
    static std::vector<std::pair<luabind::detail::class_id, std::string>> messages;
    return messages;
}

std::vector<luabind::detail::class_id>& StaleValueHolders()
{
    static std::vector<luabind::detail::class_id> holders;
    return holders;
}

}  // namespace

// Repeated declarations of the same holder class keep a single entry.
void SetStaleValueHolder(luabind::detail::class_id holderClass)
{
    for (luabind::detail::class_id known : StaleValueHolders())
        if (known == holderClass)
            return;
    StaleValueHolders().push_back(holderClass);
}

// A second message for the same holder class replaces the first instead of adding an entry.
void SetStaleObjectMessage(luabind::detail::class_id holderClass, const std::string& message)
{
    for (auto& entry : StaleObjectMessages())
        if (entry.first == holderClass) {
            entry.second = message;
            return;
        }
    StaleObjectMessages().emplace_back(holderClass, message);
}

CStaleEntityError::CStaleEntityError(const char* className)
    : std::runtime_error(className ? std::string("attempt to use a deleted entity (") + className + ")"
                                   : std::string("attempt to use a deleted entity"))
{
}

CStaleEntityError::CStaleEntityError(MessageTag, const std::string& message) : std::runtime_error(message) {}

CStaleEntityError CStaleEntityError::WithMessage(const std::string& message)
{
    return CStaleEntityError(MessageTag(), message);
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
    // A negative score means the object cannot be seen as the target class at all.
    if (found.second < 0)
        return -1;
    result = found.first;
    // No object behind a script value that holds one: a checked holder whose
    // object is gone. Refused when the call is made, with the message of the
    // holder's kind (asking for a holder's class answers the holder itself).
    staleMessage.clear();
    if (!result) {
        for (const auto& entry : StaleObjectMessages())
            if (object->get_instance(entry.first).first) {
                staleMessage = entry.second;
                break;
            }
        for (luabind::detail::class_id holder : StaleValueHolders())
            if (staleMessage.empty() && object->get_instance(holder).first)
                staleMessage = std::string("attempt to use a deleted ") + object->crep()->name();
        if (staleMessage.empty())
            staleMessage = CStaleEntityError(object->crep()->name()).what();
    }
    // luabind prefers the lower score, so a non-const object passed where const is asked scores
    // ten more (2 becomes 12), letting a non-const overload win.
    return toConst && !object->is_const() ? found.second + 10 : found.second;
}

void* EntityConverterBase::Checked() const
{
    if (!staleMessage.empty())
        throw CStaleEntityError::WithMessage(staleMessage);
    return result;
}

}  // namespace detail
}  // namespace Norvane
