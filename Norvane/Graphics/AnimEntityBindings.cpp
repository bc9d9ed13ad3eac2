// Script access to animation entities: the class "AnimEntity" and
// "CreateAnimationEntity".
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Graphics/AnimExEntity.h"
#include "framework/Engine.h"

namespace Norvane {

namespace {

using TIRQFramework::CEntity;

// A new entity without an animation, already handed to the entity manager;
// nil when there is no manager to own it.
CAnimExEntity* CreateAnimationEntity()
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    CEntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    if (!manager) {
        CLog::Instance().Warning("CreateAnimationEntity: there is no entity manager.");
        return nullptr;
    }
    CAnimExEntity* entity = new CAnimExEntity;
    manager->RegisterEntity(entity);
    return entity;
}

}  // namespace

void RegisterAnimEntityBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CAnimExEntity, CEntity>("AnimEntity")
            .def(constructor<>())
            .def("SetAnimRef", &CAnimExEntity::SetAnimRef)
            .def("SetHotSpot", &CAnimExEntity::SetHotSpot)
            .def("Play", &CAnimExEntity::Play)
            .def("SetFrame", &CAnimExEntity::SetFrame)
            .def("SetFlip", &CAnimExEntity::SetFlip)
            .def("SetXY", &CAnimExEntity::SetPosXY)
            .def("SetPosXY", &CAnimExEntity::SetPosXY)
            .def("SetScaleXY", &CAnimExEntity::SetScaleXY)
            .def("SetZ", &CEntity::SetZ)
            .def("SetPosZ", &CEntity::SetZ)
            .def("SetColor", &CAnimExEntity::SetColorText)
            .def("SetBlendMode", &CAnimExEntity::SetBlendMode)
            .def("SetMode", &CAnimExEntity::SetMode)
            .def("GetAnimation", &CAnimExEntity::GetAnimation),
        def("CreateAnimationEntity", &CreateAnimationEntity)
    ];
}

}  // namespace Norvane
