#pragma once

#include "platform/Rect.h"

namespace Norvane {

// An optional clip rectangle in screen pixels, mixed into the classes that
// draw clipped. They call BeginClipping right before their own drawing and
// EndClipping right after it, in the same render call, so that the clipping
// never reaches other entities' drawing.
class CRenderClipper
{
public:
    CRenderClipper() = default;
    virtual ~CRenderClipper() = default;

    // The rectangle (x, y) to (x + w, y + h); clipping on.
    virtual void SetClippingRect(float x, float y, float w, float h);
    // Clipping off; the rectangle stays.
    virtual void ResetClippingRect();
    // The other clipper's flag and whole rectangle.
    virtual void AssignClippingRect(const CRenderClipper& other);
    virtual bool IsClipping() const;

    // The stored rectangle, whether or not clipping is on.
    const palRect& GetClippingRect() const { return m_rect; }

    // Clips the renderer to the rectangle when clipping is on. False when
    // the caller must draw nothing: the rectangle's width or height comes to
    // 0 or less in whole pixels (the renderer is then left drawing nothing
    // until EndClipping, not unclipped).
    bool BeginClipping() const;
    // Restores drawing to the whole screen when clipping is on.
    void EndClipping() const;

private:
    bool m_clipping = false;
    palRect m_rect;
};

}  // namespace Norvane
