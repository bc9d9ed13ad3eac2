#include "Norvane/Engine/AutoRegisterEntity.h"

#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"

namespace Norvane {

CAutoRegisterEntity::CAutoRegisterEntity()
{
    // Without an engine nobody could own it: it stays with its creator.
    if (TIRQFramework::CEngine* engine = GetEngine())
        if (CEntityManager* manager = engine->GetEntityManager())
            manager->RegisterEntity(this);
}

CAutoRegisterEntity::~CAutoRegisterEntity() = default;

}  // namespace Norvane
