// Script access to sprite entities: the class "Sprite" and
// "CreateSpriteEntity".
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/EntityFactory.h"
#include "Norvane/Graphics/SpriteExEntity.h"

namespace Norvane {

namespace {

using TIRQFramework::CEntity;

// A new entity without a sprite, owned by the entity manager.
CSpriteExEntity* CreateSpriteEntity()
{
    // The string passed with the entity is the script-facing name that RegisterSpriteBindings uses
    // for this function.
    return HandToEntityManager(new CSpriteExEntity, "CreateSpriteEntity");
}

// Wraps the inherited SetSprite as a free function that takes the entity first, the form the
// "SetSprite" binding below uses.
void SetSprite(CSpriteExEntity* entity, const std::string& textureName)
{
    entity->SetSprite(textureName);
}

}  // namespace

void RegisterSpriteBindings()
{
    using namespace luabind;
    // The two SetColor overloads share one script name, and luabind picks one by argument type. A
    // number goes to SetTint, which changes the tint only. A string goes to SetColorText, which
    // changes the sprite's corners, the colour and the tint.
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
