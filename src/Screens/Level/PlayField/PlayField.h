#pragma once
// The scene of a hidden-object level: the level's named game objects in
// creation order, the pixel-exact hit test under the mouse, the tool in the
// player's hand, the names the hit test ignores and the hint effect.

#include <set>
#include <string>

#include "framework/Entity.h"
#include "platform/Vector.h"

namespace Norvane {
class CGameScreen;
}
class CGameObject;
class CLevelScreen;

class CPlayField : public TIRQFramework::CEntity
{
public:
    explicit CPlayField(CLevelScreen* levelScreen);
    ~CPlayField() override;

    // Takes the object out of the scene without destroying it.
    void RemoveObject(const std::string& name);
    void IgnoreOnTestPoint(const std::string& name);
    void DoNotIgnoreOnTestPoint(const std::string& name);
    // Points the hint effect at one of the level's objects still to find.
    void ShowHint();
};

// The object registered with the screen that is drawn opaque at the
// position and lies on top; equal Z goes to the one registered first.
// Hidden, fully transparent and ignored objects are never hit.
CGameObject* FindScreenObjectByPos(Norvane::CGameScreen* screen, const palVector& position,
                                   const std::multiset<std::string>& ignored);
