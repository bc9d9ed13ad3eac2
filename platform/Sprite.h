#pragma once
// A rectangle cut from a texture, drawn as one quad: at a point, rotated and
// scaled about its hot spot, stretched into a rectangle or onto four corners,
// with per-corner colour and depth, flips and an optional second texture that
// the renderer multiplies over the first. A sprite never owns its textures,
// but classes built on it may hold counts on them, so it is deleted through
// its virtual destructor.

#include "platform/PAL.h"
#include "platform/Rect.h"

class palSprite {
public:
    palSprite(HTEXTURE texture, float x, float y, float w, float h);
    palSprite(const palSprite& other);
    palSprite& operator=(const palSprite& other) = default;
    virtual ~palSprite();

    void Render(float x, float y);
    // A vscale of 0 scales both axes by hscale.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    void RenderStretch(float x1, float y1, float x2, float y2);
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
    // The corners RenderEx would draw; here a vscale of 0 is taken as it is.
    palRect* GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, palRect* rect) const;

    // Keeps the same texel rectangle selected on a texture of another size.
    void SetTexture(HTEXTURE texture);
    void SetTextureRect(float x, float y, float w, float h, bool adjustSize = true);
    // The hot spot is mirrored with the image exactly while the hot-spot flip
    // and that axis's flip are both set, whatever the order of the calls.
    void SetFlip(bool xFlip, bool yFlip, bool hotSpotFlip = false);
    // Corner i (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left), or
    // all four when i is -1.
    void SetColor(uint32_t color, int i = -1);
    uint32_t GetColor(int i = 0) const { return quad.v[i].col; }
    void SetZ(float z);
    void SetBlendMode(int blend) { quad.blend = blend; }
    void SetHotSpot(float x, float y);
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    HTEXTURE GetTexture() const { return quad.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const;
    // The hot spot as it is applied, mirrored when a flip says so.
    void GetHotSpot(float* x, float* y) const;
    // The texture rectangle's top-left texel.
    void GetTexturePosition(float* x, float* y) const;
    // The top-left texel of what is shown, whatever the flips: the texture
    // position, or an animation's current frame.
    void GetFramePosition(float* x, float* y) const;
    // The texture surface size the texture coordinates are relative to.
    void GetTextureSize(float* w, float* h) const;
    const palQuad& GetQuad() const { return quad; }

    void SetTexture2(HTEXTURE texture2, float x, float y, float w, float h);
    void SetTexture2Position(float x, float y);
    void GetTexture2Position(float* x, float* y) const;

protected:
    // The texture's surface size; 1 by 1 without a texture (or when the
    // size cannot be read), so that texel coordinates never divide by 0.
    static void SurfaceSize(HTEXTURE texture, float* w, float* h);
    // Writes the texel rectangle (x, y, w, h) to the first coordinates of the
    // four corners in corner order.
    void SetTextureCoordinates(float x, float y, float w, float h);
    // Mirrors the hot spot on the axes where it is flipped; applying it twice
    // with the same size and flags changes nothing.
    void MirrorHotSpot();
    // Flips freshly written, unflipped coordinates and the unmirrored hot
    // spot again as the flags say.
    void ReapplyFlips();

    static PAL* pal;

    palQuad quad;
    float tx, ty;
    float frameX, frameY;
    float width, height;
    float texWidth, texHeight;
    float hotX, hotY;
    bool xFlip, yFlip, hotSpotFlip;
    float tex2OriginX, tex2OriginY;
    float tex2PosX, tex2PosY;

private:
    void ClearQuad();
    // An upright rectangle's corners, in corner order, as texel coordinates
    // and as screen positions.
    void SetTexelCorners(float u1, float v1, float u2, float v2);
    void SetScreenCorners(float x1, float y1, float x2, float y2);
    // The second texture's offset for Render and RenderEx, RenderStretch and
    // Render4V, written to the quad.
    void OffsetTexture2ForPoint();
    void OffsetTexture2ForStretch(float x1, float y1, float x2, float y2);
    void OffsetTexture2ForCorners();
    void Corners(float x, float y, float rot, float hscale, float vscale, palVector corners[4]) const;
};
