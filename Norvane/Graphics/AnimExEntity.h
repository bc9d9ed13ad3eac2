#pragma once
// The animation entity that scripts build simple pictures with. Every
// operation on the animation does nothing while the entity shows none.

#include <string>

#include "framework/AnimEntity.h"

namespace Norvane {

class CAnimExEntity : public TIRQFramework::CAnimEntity
{
public:
    CAnimExEntity() = default;
    ~CAnimExEntity() override;

    // The resource script's animation of that name, shown shared; an
    // unknown name leaves the entity without an animation.
    void SetAnimRef(const std::string& name);

    void SetHotSpot(float x, float y);
    void Play();
    void SetFrame(int frame);
    void SetFlip(bool x, bool y, bool hotSpot);
    // The parsed colour text into the animation's corners and the colour.
    void SetColorText(const std::string& colorText);
    void SetBlendMode(int blend);
    // Restarts at the first frame of the new direction.
    void SetMode(int mode);

    // Both local values, then one position notice.
    void SetPosXY(float x, float y) { SetXY(x, y); }
    // Each scale with its own notice.
    void SetScaleXY(float x, float y);
};

}  // namespace Norvane
