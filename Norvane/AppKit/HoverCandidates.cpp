#include "Norvane/AppKit/HoverCandidates.h"

#include <cstdint>

#include "Norvane/AppKit/ControlRegistry.h"
#include "Norvane/AppKit/GUIControl.h"

namespace Norvane {

namespace {

struct Collected {
    std::shared_ptr<HoverCandidateList> controls = std::make_shared<HoverCandidateList>();
    std::uint64_t collectedAt = ~std::uint64_t(0);
    float x = 0.0f, y = 0.0f, frameTime = 0.0f;
};

Collected& TheCollected()
{
    // Never freed: controls deleted late at exit still note their going.
    static Collected* const collected = new Collected;
    return *collected;
}

}  // namespace

std::shared_ptr<const HoverCandidateList> HoverCandidates(float x, float y, float frameTime)
{
    Collected& c = TheCollected();
    if (c.collectedAt == HitShapeGeneration() && c.x == x && c.y == y && c.frameTime == frameTime)
        return c.controls;
    // A list no walker holds any more is refilled in place; one still held
    // stays as it was handed out.
    if (c.controls.use_count() == 1)
        c.controls->clear();
    else
        c.controls = std::make_shared<HoverCandidateList>();
    // A hit test calls no script: the registry stays as it is meanwhile.
    for (CGUIControl* control : GUIControlRegistry())
        if (control && control->IsInHoverArbitration() && control->TestPoint(x, y))
            c.controls->push_back(control);
    c.collectedAt = HitShapeGeneration();
    c.x = x;
    c.y = y;
    c.frameTime = frameTime;
    return c.controls;
}

}  // namespace Norvane
