// Script access to sprite entities: the class "Sprite" and
// "CreateSpriteEntity".
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Graphics/SpriteExEntity.h"
#include "framework/Engine.h"

namespace Norvane {

namespace {

using TIRQFramework::CEntity;

// A new entity without a sprite, already handed to the entity manager; nil
// when there is no manager to own it.
CSpriteExEntity* CreateSpriteEntity()
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    CEntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    if (!manager) {
        CLog::Instance().Warning("CreateSpriteEntity: there is no entity manager.");
        return nullptr;
    }
    CSpriteExEntity* entity = new CSpriteExEntity;
    manager->RegisterEntity(entity);
    return entity;
}

void SetSprite(CSpriteExEntity* entity, const std::string& textureName)
{
    entity->SetSprite(textureName);
}

}  // namespace

void RegisterSpriteBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CSpriteExEntity, CEntity>("Sprite")
            .def(constructor<>())
            .def("AttachTo", &CEntity::AttachTo)
            .def("SetSprite", &SetSprite)
            .def("SetHotSpot", &CSpriteExEntity::SetHotSpot)
            .def("GetTextureRect", &CSpriteExEntity::GetTextureRect)
            .def("SetTextureRect", &CSpriteExEntity::SetTextureRect)
            .def("SetColor", &CSpriteExEntity::SetTint)
            .def("SetColor", &CSpriteExEntity::SetColorText),
        def("CreateSpriteEntity", &CreateSpriteEntity)
    ];
}

}  // namespace Norvane
