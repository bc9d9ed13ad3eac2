// Script access to animation entities: the class "AnimEntity" and
// "CreateAnimationEntity".
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/EntityFactory.h"
#include "Norvane/Graphics/AnimExEntity.h"

namespace Norvane {

namespace {

using TIRQFramework::CEntity;

// A new entity without an animation, owned by the entity manager.
CAnimExEntity* CreateAnimationEntity()
{
    return HandToEntityManager(new CAnimExEntity, "CreateAnimationEntity");
}

// The animation shown, watched: stale once the entity shows another, clears
// it or goes (or, for an animation shared from its owner, once that owner
// deletes it).
ScriptHandle<palAnimation> GetEntityAnimation(const CAnimExEntity& entity)
{
    return {CScriptValueHolder<palAnimation>::Observe(entity.GetAnimation(), &entity, entity.GetAnimationLife(),
                                                      true)};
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
            .def("GetAnimation", &GetEntityAnimation),
        def("CreateAnimationEntity", &CreateAnimationEntity)
    ];
}

}  // namespace Norvane
