// The panel's script interface: the class "CPanel", the countdown's start
// values and the lowered bar's y.

#include <luabind/luabind.hpp>

#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/Panel.h"
#include "src/Screens/Level/PlayField/GameObject.h"

namespace Norvane {

namespace {

// Answers from the scripts' question dialogs ("Resume", "EXIT_TO_MENU").
void AnswerPanel(CPanel& panel, const std::string& text, int value)
{
    std::string answer = text;
    panel.OnAnswer(answer, value);
}

}  // namespace

void RegisterPanelBindings()
{
    // "QuestionListener", a base of "CPanel", is declared by the level
    // screen's registration, which runs earlier.
    lua_State* L = CScriptManager::Instance()->GetState();
    using namespace luabind;
    module(L)[
        EntityScriptClass<CPanel, CGameScreen, CQuestionListener>("CPanel")
            .def("FillTaskList", &CPanel::FillTaskList)
            .def("GetTaskTextPos", &CPanel::GetTaskTextPos)
            .def("GetLevelScreen", &CPanel::GetLevelScreen)
            .def("SetMode", &CPanel::SetMode)
            .def("GetMode", &CPanel::GetMode)
            .def("IgnoreOnTestPoint", &CPanel::IgnoreOnTestPoint)
            .def("DoNotIgnoreOnTestPoint", &CPanel::DoNotIgnoreOnTestPoint)
            .def("GetObjectUnderMouse", &CPanel::GetObjectUnderMouse)
            .def("IsHintEnabled", &CPanel::IsHintEnabled)
            .def("SetDelayTimer", &CPanel::SetDelayTimer)
            .def("GetDelayTimer", &CPanel::GetDelayTimer)
            .def("IsInMiniGame", &CPanel::IsInMiniGame)
            .def("OnAnswer", &AnswerPanel),
        def("GetStartHintTimer", &GetStartHintTimer),
        def("GetStartMiniGameTimer", &GetStartMiniGameTimer)
    ];
    CScriptManager::Instance()->SetGlobal("PANEL_BACK_HIDDEN_Y", PANEL_BACK_HIDDEN_Y);
}

}  // namespace Norvane
