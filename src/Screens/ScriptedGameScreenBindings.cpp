// Script class of the scripted game screen.
#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/ScriptedGameScreen.h"

namespace Norvane {

namespace {

// The screen registers itself with the entity manager, which owns it.
CScriptedGameScreen* CreateScriptedScreen(const std::string& scriptFile, const std::string& className)
{
    return new CScriptedGameScreen(scriptFile, className);
}

// Nil while the screen holds no script object.
luabind::object AssociatedObject(const CScriptedGameScreen& screen, lua_State* L)
{
    luabind::object held = screen.GetAssociatedLuaObject();
    if (held.is_valid())
        return held;
    lua_pushnil(L);
    luabind::object nil(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return nil;
}

}  // namespace

void RegisterScriptedScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CScriptedGameScreen, CGameScreen>("CScriptedGameScreen")
            .def("GetObjectUnderMouse", &CScriptedGameScreen::GetObjectUnderMouse)
            .def("IgnoreOnTestPoint", &CScriptedGameScreen::IgnoreOnTestPoint)
            .def("GetScriptFileName", &CScriptedGameScreen::GetScriptFileName)
            .def("GetScreenClassName", &CScriptedGameScreen::GetScreenClassName)
            .def("GetAssociatedLuaObject", &AssociatedObject),
        def("CreateScriptedScreen", &CreateScriptedScreen)
    ];
}

}  // namespace Norvane
