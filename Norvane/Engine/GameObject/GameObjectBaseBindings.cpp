/*
 * Makes CGameObjectBase usable from scripts. One luabind module call registers the class with its
 * entity and clipper bases, its methods and the free IsIntersect function. GetAnimation goes
 * through a helper that throws when the object has no animation, so the script gets an error
 * instead of a null.
 */
#include <stdexcept>

#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"

namespace Norvane {

namespace {

// A watched pointer: the script's reference fails once the object deletes
// or replaces the animation.
CAnimation* GetAnimationOf(CGameObjectBase& object)
{
    CAnimation* animation = object.GetAnimation();
    // An object built with a null animation has none; throwing here turns the script's call into
    // an error rather than handing back nothing.
    if (!animation)
        throw std::runtime_error("the game object has no animation");
    return animation;
}

}  // namespace

void RegisterGameObjectBaseBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CGameObjectBase, CAutoRegisterEntity, CRenderClipper>("CGameObjectBase")
            .def("GetName", &CGameObjectBase::GetName)
            .def("GetAnimation", &GetAnimationOf)
            .def("SetAnimation", &CGameObjectBase::SetAnimation)
            .def("AddParticleSystem", &CGameObjectBase::AddParticleSystem)
            .def("HasParticleSystem", &CGameObjectBase::HasParticleSystem)
            .def("GetParticleSystem", &CGameObjectBase::GetParticleSystem)
            .def("DeleteParticleSystem", &CGameObjectBase::DeleteParticleSystem)
            .def("ResetParticleSystem", &CGameObjectBase::ResetParticleSystem)
            .def("Update", &CGameObjectBase::Update),
        def("IsIntersect", &IsIntersect)
    ];
}

}  // namespace Norvane
