// Script access to the play field: the class "CPlayField" (made by the level
// screen only) and the debug switch of the object under the mouse.

#include <luabind/luabind.hpp>

#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/Level/Task.h"

namespace Norvane {

namespace {

// Valid while the play field lives.
ScriptHandle<Timer> GetTimerOf(CPlayField& field)
{
    return HandleOf(&field.GetTimer(), &field);
}

}  // namespace

void RegisterPlayFieldBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CPlayField, TIRQFramework::CEntity>("CPlayField")
            .def("CreateObject", &CPlayField::CreateObject)
            .def("HasObject", &CPlayField::HasObject)
            .def("GetObject", &CPlayField::GetObject)
            .def("DeleteObject", &CPlayField::DeleteObject)
            .def("FindObjectByPos", &CPlayField::FindObjectByPos)
            .def("GetLevelScreen", &CPlayField::GetLevelScreen)
            .def("SetTool", &CPlayField::SetTool)
            .def("GetTool", &CPlayField::GetTool)
            .def("OnObjectFound", &CPlayField::OnObjectFound)
            .def("OnToolFound", &CPlayField::OnToolFound)
            .def("IgnoreOnTestPoint", &CPlayField::IgnoreOnTestPoint)
            .def("DoNotIgnoreOnTestPoint", &CPlayField::DoNotIgnoreOnTestPoint)
            .def("IgnoreTaskObjectsOnTestPoint", &CPlayField::IgnoreTaskObjectsOnTestPoint)
            .def("DoNotIgnoreTaskObjectsOnTestPoint", &CPlayField::DoNotIgnoreTaskObjectsOnTestPoint)
            .def("UpdateObjectUnderMouse", &CPlayField::UpdateObjectUnderMouse)
            .def("Go", &CPlayField::Go)
            .def("Stop", &CPlayField::Stop)
            .def("GetTimer", &GetTimerOf),
        def("GetTrackObjectUnderMouse", &CPlayField::GetTrackObjectUnderMouse),
        def("SetTrackObjectUnderMouse", &CPlayField::SetTrackObjectUnderMouse)
    ];
}

}  // namespace Norvane
