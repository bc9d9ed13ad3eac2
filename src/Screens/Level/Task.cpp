#include "src/Screens/Level/Task.h"

#include <luabind/luabind.hpp>

#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/Localization/Localization.h"
#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"

namespace {

void CheckLocalization(const std::string& key)
{
    if (key.empty())
        return;
    const CLocalization& table = CLocalization::Instance();
    if (table.HasString(key)) {
        if (!table.GetString(key).empty())
            return;
        Norvane::PrintToConsole("WARNING: std::string \"" + key + "\" has empty localization");
    } else {
        Norvane::PrintToConsole("ERROR: std::string \"" + key + "\" was not found in localization");
    }
    Norvane::ShowConsole();
}

}  // namespace

CTask::CTask(const std::string& singularKey) : CTask(singularKey, std::string(), false)
{
}

CTask::CTask(const std::string& singularKey, const std::string& pluralKey) : CTask(singularKey, pluralKey, false)
{
}

CTask::CTask(const std::string& singularKey, const std::string& pluralKey, bool activeObject)
    : m_singularKey(singularKey), m_pluralKey(pluralKey), m_activeObject(activeObject)
{
    CheckLocalization(m_singularKey);
    CheckLocalization(m_pluralKey);
}

void CTask::AddObject(const std::string& name)
{
    m_toFind.insert(name);
}

bool CTask::HasObject(const std::string& name) const
{
    return m_toFind.count(name) != 0;
}

void CTask::OnObjectFound(const std::string& name)
{
    m_toFind.erase(name);
    m_inFlight.insert(name);
}

void CTask::OnObjectReachedPanel(const std::string& name)
{
    m_inFlight.erase(name);
}

namespace Norvane {

void RegisterTaskBindings()
{
    using namespace luabind;
    DeclareCheckedScriptValue<CTask>();
    module(CScriptManager::Instance()->GetState())[
        class_<CTask, CScriptValueHolder<CTask>>("CTask")
            .def(constructor<const std::string&>())
            .def(constructor<const std::string&, const std::string&>())
            .def(constructor<const std::string&, const std::string&, bool>())
            .def("AddObject", &CTask::AddObject)
            .def("HasObject", &CTask::HasObject)
            .def("GetTextSingular", &CTask::GetTextSingular)
            .def("GetTextPlural", &CTask::GetTextPlural)
            .def("IsActiveObjectTask", &CTask::IsActiveObjectTask)
            .def("GetNumberOfObjects", &CTask::GetNumberOfObjects)
            .def("OnObjectFound", &CTask::OnObjectFound)
    ];
}

}  // namespace Norvane
