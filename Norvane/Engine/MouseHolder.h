#pragma once

#include "framework/Entity.h"

namespace Norvane {

// The mouse cursor as an entity that scripts read and move like any other
// ("MouseHolder"): each update copies the cursor position into the holder's
// position; any other change of its position moves the cursor there and
// makes it the engine's mouse position of this frame. Invisible; draws
// nothing.
class CMouseHolder : public TIRQFramework::CEntity
{
public:
    // The one holder, made and registered with the entity manager on the
    // first call (and again after the manager deleted the previous one);
    // the manager owns it.
    static CMouseHolder* Instance();

    ~CMouseHolder() override;

    void Update(float dt) override;
    // Does not pass the change on to the children: they follow on screen by
    // their parent's position anyway.
    void OnPositionChanged() override;

private:
    CMouseHolder();

    bool m_armed = true;
};

}  // namespace Norvane
