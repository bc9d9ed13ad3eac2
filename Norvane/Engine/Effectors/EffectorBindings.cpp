#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Effectors/AnimationEffectorEx.h"
#include "Norvane/Engine/Effectors/FramesEffector.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "Norvane/Engine/Entities/EntityFactory.h"

namespace Norvane {

namespace {

using TIRQFramework::CAnimationEffector;
using TIRQFramework::CEntity;

// The effector registers itself; nil when there is no manager to own it.
CAutoRegisterAnimationEffector* CreateAnimationEffector()
{
    return HandToEntityManager(new CAutoRegisterAnimationEffector, "CreateAnimationEffector");
}

CFramesEffector* CreateFramesEffector()
{
    return HandToEntityManager(new CFramesEffector, "CreateFramesEffector");
}

}  // namespace

void RegisterAnimationEffectorBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CAnimationEffector, CEntity>("TIRQAnimationEffector")
            .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime),
        EntityScriptClass<CAnimationEffectorEx, CAnimationEffector>("AnimationEffector")
            .def(constructor<>())
            .def("AttachTo", &CEntity::AttachTo)
            .def("SetMode", &CAnimationEffector::SetMode)
            .def("SetKey", &CAnimationEffector::SetKey)
            .def("Play", &CAnimationEffector::Play)
            .def("Resume", &CAnimationEffector::Resume)
            .def("Stop", &CEntity::Stop)
            .def("Go", &CEntity::Go)
            .def("IsPaused", &CEntity::IsPaused)
            .def("Destroy", &CEntity::Destroy)
            .def("SetLifeTime", &CAnimationEffectorEx::SetLifeTime)
            .def("GetAnimationTime", &CAnimationEffector::GetAnimationTime)
            .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime)
            .def("PlayAt", &CAnimationEffectorEx::PlayAt)
            .def("SetToStart", &CAnimationEffectorEx::SetToStart)
            .def("SetToFinish", &CAnimationEffectorEx::SetToFinish)
            .def("EraseAllKeys", &CAnimationEffector::EraseAllKeys)
            .def("SetCurrentTime", &CAnimationEffector::SetCurrentTime)
            .def("IsSmoothMode", &CAnimationEffector::IsSmoothMode)
            .def("SetSmoothMode", &CAnimationEffector::SetSmoothMode)
            .def("IsDestroysOnEnd", &CAnimationEffector::IsDestroysOnEnd)
            .def("SetDestroysOnEnd", &CAnimationEffector::SetDestroysOnEnd)
    ];
}

void RegisterAutoRegAnimationEffectorBindings()
{
    using namespace luabind;
    typedef void (CEntity::*AttachToEntity)(CEntity*);
    typedef void (CAutoRegisterAnimationEffector::*AttachToName)(const std::string&);
    module(CScriptManager::Instance()->GetState())[
        // The constructor registers the effector: the manager owns it and the
        // script object only refers to it.
        EntityScriptClass<CAutoRegisterAnimationEffector, CAnimationEffectorEx>("AutoRegAnimationEffector")
            .def(constructor<>())
            .def("AttachTo", static_cast<AttachToEntity>(&CEntity::AttachTo))
            .def("AttachTo", static_cast<AttachToName>(&CAutoRegisterAnimationEffector::AttachTo))
            .def("Detach", &CEntity::Detach),
        def("CreateAnimationEffector", &CreateAnimationEffector)
    ];
}

void RegisterFramesEffectorBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CFramesEffector, CEntity>("FramesEffector")
            .def("AttachToGameObject", &CFramesEffector::AttachToGameObject)
            .def("SetMode", &CFramesEffector::SetMode)
            .def("Play", &CFramesEffector::Play)
            .def("SetKey", &CFramesEffector::SetKey),
        def("CreateFramesEffector", &CreateFramesEffector)
    ];
}

}  // namespace Norvane
