#pragma once

#include "Norvane/Engine/EntityRef.h"
#include "framework/Entity.h"

namespace Norvane {

class CGameScreen;

// An entity that hands itself to the entity manager when it is made: the
// manager owns it from its construction on. The base of the game objects.
// Registration happens in this constructor, so the entity's OnRegister is
// the entity base's, whatever a derived class overrides.
class CAutoRegisterEntity : public TIRQFramework::CEntity
{
public:
    CAutoRegisterEntity();
    ~CAutoRegisterEntity() override;

    // The game screen whose object list holds this entity; null when none,
    // or when that screen is gone.
    CGameScreen* GetOwner() const { return m_owner.Get(); }
    void SetOwner(const CEntityRef<CGameScreen>& owner) { m_owner = owner; }

private:
    CEntityRef<CGameScreen> m_owner;
};

}  // namespace Norvane
