/*
 * Draws outlines, a cross and a filled background through the platform interface. Each call makes
 * a PalReference that holds one interface reference only while it draws. palQuadFromRect and
 * palQuadSetColor fill a quad's positions and colours for such calls.
 */
#include "platform/DrawHelpers.h"

#include <cstring>

namespace {

const float DEPTH = 0.5f;

// One reference to the platform interface for the length of a drawing call.
class PalReference {
public:
    PalReference() : pal(palCreate(PAL_VERSION)) {}
    ~PalReference() { pal->Release(); }
    // Copying is deleted, so each reference is released exactly once.
    PalReference(const PalReference&) = delete;
    PalReference& operator=(const PalReference&) = delete;
    PAL* operator->() const { return pal; }

private:
    PAL* pal;
};

void RenderLine(const PalReference& pal, const palVector& from, const palVector& to, uint32_t color)
{
    pal->Gfx_RenderLine(from.x, from.y, to.x, to.y, color, DEPTH);
}

} // namespace

void palRenderRectOutline(float x, float y, float w, float h, uint32_t color)
{
    PalReference pal;
    pal->Gfx_RenderLine(x, y, x + w, y, color, DEPTH);
    pal->Gfx_RenderLine(x, y + h, x + w, y + h, color, DEPTH);
    pal->Gfx_RenderLine(x, y, x, y + h, color, DEPTH);
    pal->Gfx_RenderLine(x + w, y, x + w, y + h, color, DEPTH);
}

void DrawConsoleBackground(float x, float y, float w, float h)
{
    palQuad quad;
    std::memset(static_cast<void*>(&quad), 0, sizeof quad);
    // The quad is zeroed first, so it has no texture and zero texture coordinates; only its
    // positions, colour and blend are then set.
    palQuadFromRect(&quad, x, y, w, h);
    palQuadSetColor(&quad, 0xAA00000F);
    quad.blend = BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_NOZWRITE;
    PalReference pal;
    pal->Gfx_RenderQuad(&quad);
}

void palRenderTransformedRectOutline(const palRect& rect, const float m[6], uint32_t color)
{
    palVector corners[4] = {rect.TopLeft(), rect.TopRight(), rect.BottomRight(), rect.BottomLeft()};
    for (palVector& p : corners)
        p = palVector(m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]);
    PalReference pal;
    // Joining corner i to corner (i + 1) % 4 closes the outline with an edge from bottom-left back
    // to top-left.
    for (int i = 0; i < 4; ++i)
        RenderLine(pal, corners[i], corners[(i + 1) % 4], color);
}

void palRenderCross(float x, float y, uint32_t color)
{
    PalReference pal;
    pal->Gfx_RenderLine(x - 10, y - 10, x + 10, y + 10, color, DEPTH);
    pal->Gfx_RenderLine(x - 10, y + 10, x + 10, y - 10, color, DEPTH);
}

void palQuadFromRect(palQuad* quad, float x, float y, float w, float h)
{
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) {
        quad->v[i].x = xs[i];
        quad->v[i].y = ys[i];
    }
}

void palQuadSetColor(palQuad* quad, uint32_t color)
{
    for (palVertex& v : quad->v)
        v.col = color;
}
