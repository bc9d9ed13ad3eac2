#pragma once
// Makes the game's objects for the scenes without the scenes knowing the
// game's class.

#include <string>

namespace Norvane {

class CAnimation;
class CGameObjectBase;

class CFactoryBase
{
public:
    virtual ~CFactoryBase() = default;
    // A new game object, owned by the caller; null when none can be made.
    virtual CGameObjectBase* CreateGameObject(const std::string& name, CAnimation* animation, float x, float y,
                                              float z, float angle, float scaleX, float scaleY) = 0;
};

}  // namespace Norvane
