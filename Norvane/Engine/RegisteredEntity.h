#pragma once
// What the scripts' "Create..." factories return: a new entity already
// handed to the engine's entity manager, which owns it from then on.

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"

#include <string>

namespace Norvane {

// A new T registered with the engine's entity manager; null, with a Warning
// row naming the factory, when there is no manager to own it.
template <class T>
T* NewRegisteredEntity(const char* factoryName)
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    CEntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    if (!manager) {
        CLog::Instance().Warning(std::string(factoryName) + ": there is no entity manager.");
        return nullptr;
    }
    T* entity = new T;
    manager->RegisterEntity(entity);
    return entity;
}

}  // namespace Norvane
