#pragma once
// The game's object factory: every object a scene makes is a CGameObject.

#include "Norvane/AppKit/FactoryBase.h"

namespace Norvane {

class CFactory : public CFactoryBase
{
public:
    // A new CGameObject of exactly these arguments, owned by the caller.
    CGameObjectBase* CreateGameObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                      float angle, float scaleX, float scaleY) override;
};

}  // namespace Norvane
