// Script classes of the screens and of the screen controller.
#include "Norvane/AppKit/ScreenController.h"
#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Graphics/AnimExEntity.h"

namespace Norvane {

namespace {

// Valid while the screen lives.
ScriptHandle<Timer> GetTimerOf(CScreenEx& screen)
{
    return HandleOf(&screen.GetTimer(), &screen);
}

}  // namespace

void RegisterScreenEntityBindings()
{
    using namespace luabind;
    using TIRQFramework::CEntity;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CScreenEntity, CGUIControl>("ScreenEntity")
            .def("ScreenDestroy", &CScreenEntity::ScreenDestroy)
            .def("ScreenHide", &CScreenEntity::ScreenHide)
            .def("ScreenShow", &CScreenEntity::ScreenShow)
            .def("Hide", &CEntity::Hide)
            .def("GetName", &CEntity::GetName)
            .def("ButtonPress", &CScreenEntity::ButtonPress)
            .def("GetFadeSpeedMultiplier", &CScreenEntity::GetFadeSpeedMultiplier)
            .def("SetFadeSpeedMultiplier", &CScreenEntity::SetFadeSpeedMultiplier)
            .def("IsDestroy", &CScreenEntity::IsDestroy)
    ];
}

void RegisterScreenBindings()
{
    using namespace luabind;
    using TIRQFramework::CButtonListener;
    using TIRQFramework::CListboxListener;
    module(CScriptManager::Instance()->GetState())[
        class_<CButtonListener>("ButtonListener"),
        class_<CListboxListener>("ListboxListener"),
        EntityScriptClass<CScreenEx, CScreenEntity, CButtonListener, CListboxListener>("CScreenEx")
            .def("GetTimer", &GetTimerOf)
            .def("CreateAnimation", &CScreenEx::CreateAnimation)
            .def("CreateAnimationByRef", &CScreenEx::CreateAnimationByRef)
            .def("Finish", &CScreenEx::Finish)
            .def("AttachElement", &CScreenEx::AttachElement),
        def("CreateScreen", &CreateScreen),
        // Also as free functions taking the screen first.
        def("CreateAnimation", &CScreenEx::CreateAnimation),
        def("CreateAnimationByRef", &CScreenEx::CreateAnimationByRef)
    ];
}

void RegisterScreenControllerBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        class_<CScreenController>("ScreentController")
            .def("SetCurrentScreen", &CScreenController::SetCurrentScreen)
            .def("GetCurrentScreen", &CScreenController::GetCurrentScreen)
    ];
}

}  // namespace Norvane
