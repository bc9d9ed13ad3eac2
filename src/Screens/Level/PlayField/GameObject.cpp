/*
 * Adds to the game object a maximum opacity, clamped to between 0 and 1, and gives scripts its
 * getter and setter under the class name "CGameObject".
 */
#include "src/Screens/Level/PlayField/GameObject.h"

#include <algorithm>

#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"

CGameObject::CGameObject(const std::string& name, Norvane::CAnimation* animation, float x, float y, float z,
                         float angle, float scaleX, float scaleY)
    : CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY)
{
}

// Example: 1.4 is stored as 1, and -0.2 is stored as 0.
void CGameObject::SetMaxOpacity(float opacity)
{
    m_maxOpacity = std::min(1.0f, std::max(0.0f, opacity));
}

namespace Norvane {

void RegisterGameObjectBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CGameObject, CGameObjectBase>("CGameObject")
            .def("GetMaxOpacity", &CGameObject::GetMaxOpacity)
            .def("SetMaxOpacity", &CGameObject::SetMaxOpacity)
    ];
}

}  // namespace Norvane
