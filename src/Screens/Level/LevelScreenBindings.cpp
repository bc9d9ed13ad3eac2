// Script classes of the level screen and the function that starts a level.
#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/LevelLoader.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/Panel.h"

namespace Norvane {

namespace {

// Handed to the scripts as the game screen it is: the loader has no script
// interface of its own.
CGameScreen* StartLevelLoadingForScript(const std::string& levelName, const std::string& scriptFile,
                                        bool noBackground, const std::string& backgroundTexture, float fadeTime,
                                        float backgroundOpacity)
{
    return StartLevelLoading(levelName, scriptFile, noBackground, backgroundTexture, fadeTime, backgroundOpacity);
}

// The level's own task (tasks never move in their list): valid while the
// level lives.
ScriptHandle<CTask> GetTaskOf(CLevelScreen& level, const std::string& name)
{
    return HandleOf(level.GetTask(name), &level);
}

}  // namespace

void RegisterLevelScreenBindings()
{
    using namespace luabind;
    using TIRQFramework::CButtonListener;
    module(CScriptManager::Instance()->GetState())[
        class_<CQuestionListener>("QuestionListener"),
        EntityScriptClass<CLevelScreen, CScreenEx, CButtonListener, CQuestionListener>("CLevelScreen")
            .def(constructor<const std::string&, const std::string&>())
            .def("AddTask", &CLevelScreen::AddTask)
            .def("IsTaskObject", &CLevelScreen::IsTaskObject)
            .def("HasTaskObjects", &CLevelScreen::HasTaskObjects)
            .def("GetPanel", &CLevelScreen::GetPanel)
            .def("GetInventory", &CLevelScreen::GetInventory)
            .def("GetNTasks", &CLevelScreen::GetNTasks)
            .def("GetTask", &GetTaskOf)
            .def("HasTask", static_cast<bool (CLevelScreen::*)(const std::string&) const>(&CLevelScreen::HasTask))
            .def("HasTask", static_cast<bool (CLevelScreen::*)(const CTask&) const>(&CLevelScreen::HasTask))
            .def("ExitToMenu", &CLevelScreen::ExitToMenu)
            .def("DestroySelf", &CLevelScreen::DestroySelf)
            .def("RemoveTasksActiveStates", &CLevelScreen::RemoveTasksActiveStates)
    ];
}

void RegisterLevelLoaderBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        def("StartLevelLoading", &StartLevelLoadingForScript)
    ];
}

}  // namespace Norvane
