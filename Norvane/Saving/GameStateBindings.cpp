// Script access to the game-state store: the global "DEFAULT_TAG_NAME" and
// the classes "CGameStateRecord" and "CGameState". Methods whose tag may be
// left out take the default tag then.
#include <luabind/luabind.hpp>

#include "Norvane/Core/Registration/GlobalConstants.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Saving/GameState.h"

namespace Norvane {

namespace {

typedef CGameState::CGameStateRecord CGameStateRecord;

void AddState(CGameState& store, const std::string& name, const std::string& value)
{
    store.AddState(name, value);
}

void SetState(CGameState& store, const std::string& name, const std::string& value)
{
    store.SetState(name, value);
}

bool HasState(const CGameState& store, const std::string& name)
{
    return store.HasState(name);
}

CGameStateRecord& GetState(CGameState& store, const std::string& name)
{
    return store.GetState(name);
}

CGameStateRecord& GetTaggedState(CGameState& store, const std::string& name, const std::string& tag)
{
    return store.GetState(name, tag);
}

void RemoveState(CGameState& store, const std::string& name)
{
    store.RemoveState(name);
}

void RemoveStateValue(CGameState& store, const std::string& name, const std::string& value)
{
    store.RemoveStateValue(name, value);
}

void ClearAll(CGameState& store)
{
    store.Clear();
}

void SaveTo(CGameState& store, const std::string& path)
{
    store.Save(path);
}

}  // namespace

void RegisterGameStateBindings()
{
    using namespace luabind;
    lua_State* L = CScriptManager::Instance()->GetState();
    module(L)[
        class_<CGameStateRecord>("CGameStateRecord")
            .def(constructor<>())
            .def("AddValue", &CGameStateRecord::AddValue)
            .def("HasValue", &CGameStateRecord::HasValue)
            .def("GetSize", &CGameStateRecord::GetSize)
            .def("Get", &CGameStateRecord::Get),
        class_<CGameState>("CGameState")
            .def(constructor<const std::string&>())
            .def("AddState", &CGameState::AddState)
            .def("AddState", &AddState)
            .def("SetState", &CGameState::SetState)
            .def("SetState", &SetState)
            .def("HasState", &CGameState::HasState)
            .def("HasState", &HasState)
            // The store's own record: the store stays alive while a script
            // holds it.
            .def("GetState", &GetTaggedState, dependency(result, _1))
            .def("GetState", &GetState, dependency(result, _1))
            .def("RemoveState", &CGameState::RemoveState)
            .def("RemoveState", &RemoveState)
            .def("RemoveStateValue", &CGameState::RemoveStateValue)
            .def("RemoveStateValue", &RemoveStateValue)
            .def("Clear", &CGameState::Clear)
            .def("Clear", &ClearAll)
            .def("GetPath", &CGameState::GetPath)
            .def("Save", &SaveTo)
            .def("Load", &CGameState::Load)
    ];
    globals(L)["DEFAULT_TAG_NAME"] = DEFAULT_TAG_NAME;
}

}  // namespace Norvane
