/*
 * Exposes the console to Lua scripts as the class "Console", mapping each script method onto a
 * CConsole member or onto a free function that takes the console as its first argument.
 */
#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"

namespace Norvane {

namespace {

// A free function so the binding can call the entity's IsVisible through the console reference
// passed as self.
bool IsConsoleVisible(CConsole& console)
{
    return console.IsVisible();
}

// Kept for old scripts; the console measures no time.
float ConsoleElapsedTime(CConsole&)
{
    return 0.0f;
}

}  // namespace

void RegisterConsoleBindings()
{
    using namespace luabind;
    // Every script method registered here lives in the script manager's one Lua state.
    module(CScriptManager::Instance()->GetState())[
        class_<CConsole>("Console")
            .def("Log", &CConsole::Print)
            .def("BlockExecution", &CConsole::BlockExecution)
            .def("RegisterCommand", &CConsole::RegisterCommand)
            .def("RunFile", &CConsole::RunFile)
            .def("ClearHistory", &CConsole::ClearHistory)
            .def("IsVisible", &IsConsoleVisible)
            .def("SetHeight", &CConsole::SetHeight)
            .def("ElapsedTime", &ConsoleElapsedTime)
    ];
}

}  // namespace Norvane
