// Script access to the game-state store: the global "DEFAULT_TAG_NAME" and
// the classes "CGameStateRecord" and "CGameState". Methods whose tag may be
// left out take the default tag then.
#include <luabind/luabind.hpp>

#include <memory>
#include <stdexcept>

#include "Norvane/Core/Registration/GlobalConstants.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Saving/GameState.h"

namespace Norvane {

namespace {

typedef CGameState::CGameStateRecord CGameStateRecord;

// What a script holds as a "CGameStateRecord": a record of its own (made by
// the script) or a store's record. A store's record may go while the script
// still holds it (the state is removed, the store cleared, loaded again or
// collected); using it then is a script error, never a touch of freed memory.
class ScriptRecord {
public:
    ScriptRecord() : own_(std::make_shared<CGameStateRecord>()), record_(own_.get()) {}
    explicit ScriptRecord(CGameStateRecord& stored) : record_(&stored), lifetime_(stored.Lifetime()) {}

    void AddValue(const std::string& value) { Record().AddValue(value); }
    bool HasValue(const std::string& value) const { return Record().HasValue(value); }
    unsigned GetSize() const { return Record().GetSize(); }
    std::string Get(unsigned index) const { return Record().Get(index); }

private:
    CGameStateRecord& Record() const
    {
        if (!own_ && lifetime_.expired())
            throw std::runtime_error("CGameStateRecord: the state is no longer in its store");
        return *record_;
    }

    std::shared_ptr<CGameStateRecord> own_;
    CGameStateRecord* record_;
    std::weak_ptr<const void> lifetime_;
};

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

ScriptRecord GetState(CGameState& store, const std::string& name)
{
    return ScriptRecord(store.GetState(name));
}

ScriptRecord GetTaggedState(CGameState& store, const std::string& name, const std::string& tag)
{
    return ScriptRecord(store.GetState(name, tag));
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
        class_<ScriptRecord>("CGameStateRecord")
            .def(constructor<>())
            .def("AddValue", &ScriptRecord::AddValue)
            .def("HasValue", &ScriptRecord::HasValue)
            .def("GetSize", &ScriptRecord::GetSize)
            .def("Get", &ScriptRecord::Get),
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
    CScriptManager::Instance()->SetGlobal("DEFAULT_TAG_NAME", DEFAULT_TAG_NAME);
}

}  // namespace Norvane
