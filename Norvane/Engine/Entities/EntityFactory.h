#pragma once
// The tail of every "Create..." factory: the new entity goes to the entity
// manager, which owns it from then on.

#include <string>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Engine/EntityManager.h"

namespace Norvane {

// Registers the entity and returns it; without an entity manager to own it
// the entity is deleted, a Warning row names the factory, and the result is
// null.
template <class T>
T* HandToEntityManager(T* entity, const char* factory)
{
    if (CEntityManager* manager = EngineEntityManager()) {
        if (!entity->IsRegistered())
            manager->RegisterEntity(entity);
        return entity;
    }
    delete entity;
    CLog::Instance().Warning(std::string(factory) + ": there is no entity manager.");
    return nullptr;
}

}  // namespace Norvane
