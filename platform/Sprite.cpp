/*
 * Implements the sprite: each setter writes straight into one quad (texel corners, colours, depth,
 * blend, second texture), and each Render method fills in the screen corners and the
 * second-texture offset for its shape, then hands that quad to the platform. Texel coordinates are
 * kept as fractions of the texture's surface size, so SetTexture rescales them and SetTextureRect
 * rewrites them before the flips are laid on again. A flip is stored only as swapped texel corners
 * plus a flag, and the hot spot is mirrored in place; MirrorHotSpot undoes and redoes that mirror
 * around any change of size or flags. All sprites share one static platform pointer, which each
 * constructor takes a count on and the destructor releases.
 */
#include "platform/Sprite.h"

#include <cmath>
#include <cstring>
#include <utility>

// Each constructor reassigns this with palCreate, which returns the same instance and raises its
// count, so each live sprite holds exactly one count.
PAL* palSprite::pal = nullptr;

palSprite::palSprite(HTEXTURE texture, float x, float y, float w, float h)
{
    ClearQuad();
    // Must come before SurfaceSize below, which reads texture sizes through pal.
    pal = palCreate(PAL_VERSION);
    tx = frameX = x;
    ty = frameY = y;
    width = w;
    height = h;
    // Without a texture the surface size falls back to 1 by 1, so the texel rectangle is then
    // stored as raw pixel values.
    SurfaceSize(texture, &texWidth, &texHeight);
    hotX = hotY = 0.0f;
    xFlip = yFlip = hotSpotFlip = false;
    tex2OriginX = tex2OriginY = 0.0f;
    tex2PosX = tex2PosY = 0.0f;
    quad.tex = texture;
    // Example: on a 256 by 128 texture, the rectangle (64, 32, 32, 32) gives u from 0.25 to 0.375
    // and v from 0.25 to 0.5.
    SetTextureCoordinates(x, y, w, h);
    SetZ(0.5f);
    SetColor(0xFFFFFFFF);
    quad.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE;
}

palSprite::palSprite(const palSprite& other)
{
    // The quad is zeroed before the defaulted assignment copies every field over it; pal is then
    // taken again so that this copy has its own count for its destructor to release.
    ClearQuad();
    *this = other;
    pal = palCreate(PAL_VERSION);
}

palSprite::~palSprite()
{
    pal->Release();
}

void palSprite::ClearQuad()
{
    // Clearing byte by byte leaves tex2 null and every offset at 0 until set; the second-texture
    // scales are then set to 1 because OffsetTexture2ForPoint divides by them.
    std::memset(static_cast<void*>(&quad), 0, sizeof quad);
    quad.tex2ScaleX = quad.tex2ScaleY = 1.0f;
}

void palSprite::SurfaceSize(HTEXTURE texture, float* w, float* h)
{
    // A null handle is not queried; a width or height of 0 or less is also replaced by 1.
    int surfaceW = texture ? pal->Texture_GetWidth(texture) : 0;
    int surfaceH = texture ? pal->Texture_GetHeight(texture) : 0;
    *w = surfaceW > 0 ? float(surfaceW) : 1.0f;
    *h = surfaceH > 0 ? float(surfaceH) : 1.0f;
}

void palSprite::SetTextureCoordinates(float x, float y, float w, float h)
{
    SetTexelCorners(x / texWidth, y / texHeight, (x + w) / texWidth, (y + h) / texHeight);
}

void palSprite::SetTexelCorners(float u1, float v1, float u2, float v2)
{
    quad.v[0].tx = u1;
    quad.v[0].ty = v1;
    quad.v[1].tx = u2;
    quad.v[1].ty = v1;
    quad.v[2].tx = u2;
    quad.v[2].ty = v2;
    quad.v[3].tx = u1;
    quad.v[3].ty = v2;
}

void palSprite::SetScreenCorners(float x1, float y1, float x2, float y2)
{
    quad.v[0].x = x1;
    quad.v[0].y = y1;
    quad.v[1].x = x2;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x1;
    quad.v[3].y = y2;
}

void palSprite::Render(float x, float y)
{
    // The hot spot is the point placed at (x, y): with hotX 8 and width 32, drawing at x 100 spans
    // 92 to 124.
    float left = x - hotX, top = y - hotY;
    SetScreenCorners(left, top, left + width, top + height);
    // Recomputed on each draw because tex2PosX and tex2PosY may have changed since the last one.
    OffsetTexture2ForPoint();
    pal->Gfx_RenderQuad(&quad);
}

void palSprite::Corners(float x, float y, float rot, float hscale, float vscale, palVector corners[4]) const
{
    // Corners are built relative to the hot spot and scaled, then turned about it by rot radians
    // and moved to (x, y). Example: width 10, height 20, hot spot (5, 10), both scales 2, no
    // rotation, at (100, 100): corners from (90, 80) to (110, 120).
    float left = -hotX * hscale, top = -hotY * vscale;
    float right = (width - hotX) * hscale, bottom = (height - hotY) * vscale;
    corners[0] = palVector(left, top);
    corners[1] = palVector(right, top);
    corners[2] = palVector(right, bottom);
    corners[3] = palVector(left, bottom);
    // Without rotation the sine and cosine are skipped and the corners are only moved.
    if (rot != 0.0f) {
        float c = std::cos(rot), s = std::sin(rot);
        for (int i = 0; i < 4; ++i) {
            palVector& p = corners[i];
            p = palVector(p.x * c - p.y * s + x, p.x * s + p.y * c + y);
        }
    } else {
        for (int i = 0; i < 4; ++i)
            corners[i] += palVector(x, y);
    }
}

void palSprite::RenderEx(float x, float y, float rot, float hscale, float vscale)
{
    if (vscale == 0.0f)
        vscale = hscale;
    palVector corners[4];
    Corners(x, y, rot, hscale, vscale, corners);
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = corners[i].x;
        quad.v[i].y = corners[i].y;
    }
    OffsetTexture2ForPoint();
    // OffsetTexture2ForPoint wrote the offset for an upright quad, so with rotation it is turned
    // by the same angle as the corners.
    if (quad.tex2 && rot != 0.0f) {
        float c = std::cos(rot), s = std::sin(rot);
        float ox = quad.tex2OffX, oy = quad.tex2OffY;
        quad.tex2OffX = ox * c - oy * s;
        quad.tex2OffY = ox * s + oy * c;
    }
    pal->Gfx_RenderQuad(&quad);
}

void palSprite::RenderStretch(float x1, float y1, float x2, float y2)
{
    SetScreenCorners(x1, y1, x2, y2);
    // Stretching changes how many texels fall on each pixel, so the offset is scaled by that ratio
    // rather than computed as for a point.
    OffsetTexture2ForStretch(x1, y1, x2, y2);
    pal->Gfx_RenderQuad(&quad);
}

void palSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    quad.v[0].x = x0;
    quad.v[0].y = y0;
    quad.v[1].x = x1;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x3;
    quad.v[3].y = y3;
    // The corners are taken as given, in corner order; the second-texture offset uses the
    // positions alone and ignores the quad's shape.
    OffsetTexture2ForCorners();
    pal->Gfx_RenderQuad(&quad);
}

palRect* palSprite::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, palRect* rect) const
{
    palVector corners[4];
    Corners(x, y, rot, hscale, vscale, corners);
    // The rectangle is emptied first, then made to take in each of the four corners, so a rotated
    // sprite gives the box around its turned corners.
    rect->Clear();
    for (const palVector& corner : corners)
        rect->Encapsulate(corner.x, corner.y);
    return rect;
}

void palSprite::OffsetTexture2ForPoint()
{
    if (!quad.tex2)
        return;
    float w2, h2;
    SurfaceSize(quad.tex2, &w2, &h2);
    // The position is divided by the second texture's scale before the origin is taken off, and
    // the result is a fraction of that texture's surface. Example: position 64, scale 2, origin 0,
    // width 256 gives 0.125.
    quad.tex2OffX = (tex2PosX / quad.tex2ScaleX - tex2OriginX) / w2;
    quad.tex2OffY = (tex2PosY / quad.tex2ScaleY - tex2OriginY) / h2;
}

void palSprite::OffsetTexture2ForStretch(float x1, float y1, float x2, float y2)
{
    if (!quad.tex2)
        return;
    // Texels of the first texture per screen pixel.
    float kx = (quad.v[1].tx - quad.v[0].tx) * texWidth / (x2 - x1);
    // A flip swaps these corners, so kx or ky may be negative; std::isnormal still accepts them
    // and rejects only zero, infinite and NaN ratios.
    float ky = (quad.v[2].ty - quad.v[1].ty) * texHeight / (y2 - y1);
    // An empty rectangle or texel rectangle has no scale to offset by.
    if (!std::isnormal(kx) || !std::isnormal(ky))
        return;
    float w2, h2;
    SurfaceSize(quad.tex2, &w2, &h2);
    // Example: 64 texels drawn over 128 pixels gives kx 0.5; with tex2PosX 40, origin 10 and a
    // second texture 256 wide, the offset is (40 - 20) * 0.5 / 256 = 0.0390625.
    quad.tex2OffX = (tex2PosX - tex2OriginX / kx) * kx / w2;
    quad.tex2OffY = (tex2PosY - tex2OriginY / ky) * ky / h2;
}

void palSprite::OffsetTexture2ForCorners()
{
    if (!quad.tex2)
        return;
    float w2, h2;
    SurfaceSize(quad.tex2, &w2, &h2);
    // Unlike the other two offsets, neither the second texture's scale nor a texel ratio enters
    // here.
    quad.tex2OffX = (tex2PosX - tex2OriginX) / w2;
    quad.tex2OffY = (tex2PosY - tex2OriginY) / h2;
}

void palSprite::SetTexture(HTEXTURE texture)
{
    quad.tex = texture;
    float newWidth, newHeight;
    SurfaceSize(texture, &newWidth, &newHeight);
    // Example: u 0.5 on a texture 64 wide becomes 0.25 on one 128 wide, which is the same texel
    // 32.
    if (newWidth != texWidth || newHeight != texHeight) {
        // Texel corners 0 and 2 (flipped or not) onto the new size.
        SetTexelCorners(quad.v[0].tx * texWidth / newWidth, quad.v[0].ty * texHeight / newHeight,
                        quad.v[2].tx * texWidth / newWidth, quad.v[2].ty * texHeight / newHeight);
    }
    texWidth = newWidth;
    texHeight = newHeight;
}

void palSprite::SetTextureRect(float x, float y, float w, float h, bool adjustSize)
{
    MirrorHotSpot();  // back to the unflipped hot spot while the size may change
    tx = frameX = x;
    ty = frameY = y;
    // With adjustSize false the drawn width and height stay as they were while the texels change,
    // so the new rectangle is scaled into the old size.
    if (adjustSize) {
        width = w;
        height = h;
    }
    SetTextureCoordinates(x, y, w, h);
    ReapplyFlips();
}

void palSprite::ReapplyFlips()
{
    // The coordinates are unflipped now and the hot spot unmirrored.
    bool x = xFlip, y = yFlip, hotSpot = hotSpotFlip;
    // Clearing the flags makes SetFlip treat each set flag as a change and swap the corners again;
    // its first MirrorHotSpot does nothing because hotSpotFlip is false at that point.
    xFlip = yFlip = hotSpotFlip = false;
    SetFlip(x, y, hotSpot);
}

void palSprite::MirrorHotSpot()
{
    // Example: width 32, hotX 4, hot-spot flip and x flip set: hotX becomes 28, and a second call
    // brings it back to 4.
    if (hotSpotFlip && xFlip)
        hotX = width - hotX;
    if (hotSpotFlip && yFlip)
        hotY = height - hotY;
}

void palSprite::SetFlip(bool newXFlip, bool newYFlip, bool newHotSpotFlip)
{
    // Undoes the current mirror first, so the hot spot is mirrored afresh under the new flags
    // rather than on top of the old mirror.
    MirrorHotSpot();
    if (newXFlip != xFlip) {
        // A horizontal flip swaps the texel pairs of left and right corners (0 with 1, 3 with 2);
        // the screen corners are untouched.
        std::swap(quad.v[0].tx, quad.v[1].tx);
        std::swap(quad.v[0].ty, quad.v[1].ty);
        std::swap(quad.v[3].tx, quad.v[2].tx);
        std::swap(quad.v[3].ty, quad.v[2].ty);
        xFlip = !xFlip;
    }
    if (newYFlip != yFlip) {
        // A vertical flip swaps top and bottom corners (0 with 3, 1 with 2).
        std::swap(quad.v[0].tx, quad.v[3].tx);
        std::swap(quad.v[0].ty, quad.v[3].ty);
        std::swap(quad.v[1].tx, quad.v[2].tx);
        std::swap(quad.v[1].ty, quad.v[2].ty);
        yFlip = !yFlip;
    }
    hotSpotFlip = newHotSpotFlip;
    MirrorHotSpot();
}

void palSprite::SetColor(uint32_t color, int i)
{
    // Any i other than -1 is used directly as an index, so it must be 0 to 3.
    if (i == -1) {
        for (palVertex& v : quad.v)
            v.col = color;
    } else {
        quad.v[i].col = color;
    }
}

void palSprite::SetZ(float z)
{
    for (palVertex& v : quad.v)
        v.z = z;
}

void palSprite::SetHotSpot(float x, float y)
{
    hotX = x;
    hotY = y;
}

// Returns the drawn width and height, which differ from the texel rectangle's size after
// SetTextureRect with adjustSize false.
void palSprite::GetTextureRect(float* x, float* y, float* w, float* h) const
{
    *x = tx;
    *y = ty;
    *w = width;
    *h = height;
}

void palSprite::GetHotSpot(float* x, float* y) const
{
    *x = hotX;
    *y = hotY;
}

void palSprite::GetTexturePosition(float* x, float* y) const
{
    *x = tx;
    *y = ty;
}

void palSprite::GetFramePosition(float* x, float* y) const
{
    *x = frameX;
    *y = frameY;
}

void palSprite::GetTextureSize(float* w, float* h) const
{
    *w = texWidth;
    *h = texHeight;
}

void palSprite::SetTexture2(HTEXTURE texture2, float x, float y, float w, float h)
{
    quad.tex2 = texture2;
    quad.tex2Mode = 2;
    // Setting a second texture resets its origin and position, so earlier SetTexture2Position
    // calls no longer apply.
    tex2OriginX = tex2OriginY = 0.0f;
    tex2PosX = tex2PosY = 0.0f;
    float w2, h2;
    SurfaceSize(texture2, &w2, &h2);
    // The second texture's coordinates ignore the flips and are always written upright.
    float u1 = x / w2, v1 = y / h2, u2 = (x + w) / w2, v2 = (y + h) / h2;
    quad.v[0].tx2 = u1;
    quad.v[0].ty2 = v1;
    quad.v[1].tx2 = u2;
    quad.v[1].ty2 = v1;
    quad.v[2].tx2 = u2;
    quad.v[2].ty2 = v2;
    quad.v[3].tx2 = u1;
    quad.v[3].ty2 = v2;
}

void palSprite::SetTexture2Position(float x, float y)
{
    tex2PosX = x;
    tex2PosY = y;
}

void palSprite::GetTexture2Position(float* x, float* y) const
{
    *x = tex2PosX;
    *y = tex2PosY;
}
