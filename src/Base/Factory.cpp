/*
 * Makes every scene object a CGameObject, passing each argument through unchanged; the caller owns
 * the result.
 */
#include "src/Base/Factory.h"

#include "src/Screens/Level/PlayField/GameObject.h"

namespace Norvane {

CGameObjectBase* CFactory::CreateGameObject(const std::string& name, CAnimation* animation, float x, float y,
                                            float z, float angle, float scaleX, float scaleY)
{
    return new CGameObject(name, animation, x, y, z, angle, scaleX, scaleY);
}

}  // namespace Norvane
