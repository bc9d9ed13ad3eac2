#pragma once
// Immediate drawing helpers over the process-wide platform interface, all at
// depth 0.5, and small helpers that fill a quad. Rectangles given as four
// numbers are x, y, width, height.

#include <cstdint>

#include "platform/PAL.h"
#include "platform/Rect.h"

// The four edges of the rectangle as lines.
void palRenderRectOutline(float x, float y, float w, float h, uint32_t color);
// The developer console's translucent dark background.
void DrawConsoleBackground(float x, float y, float w, float h);
// The corners of rect mapped by the 2 x 3 matrix m, as
// (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]), joined by lines.
void palRenderTransformedRectOutline(const palRect& rect, const float m[6], uint32_t color);
// An X of 20 by 20 pixels centred on (x, y).
void palRenderCross(float x, float y, uint32_t color);

// The corner positions of quad: (x, y), (x + w, y), (x + w, y + h), (x, y + h).
void palQuadFromRect(palQuad* quad, float x, float y, float w, float h);
void palQuadSetColor(palQuad* quad, uint32_t color);
