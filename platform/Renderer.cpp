// The batcher: primitives collect in one vertex array and are drawn in one
// call until the primitive type, a texture, the blend word or the second
// stage's texture matrix changes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/GfxDevice.h"
#include "platform/PAL_Impl.h"

namespace {

const int MaxVertices = host::GfxDevice::MaxVertices;

host::Primitive DevicePrimitive(int primType) {
    switch (primType) {
    case PALPRIM_LINES: return host::Primitive::Lines;
    case PALPRIM_TRIPLES: return host::Primitive::Triangles;
    default: return host::Primitive::Quads;
    }
}

// Custom blend factors: the first set bit of each list chooses the factor.
host::BlendFactor CustomSource(int word) {
    static const struct { int bit; host::BlendFactor factor; } table[] = {
        {0x10, host::BlendZero},      {0x20, host::BlendOne},          {0x40, host::BlendSrcColor},
        {0x80, host::BlendInvSrcColor}, {0x200, host::BlendInvSrcAlpha}, {0x400, host::BlendDestAlpha},
        {0x800, host::BlendInvDestAlpha}, {0x1000, host::BlendDestColor}, {0x2000, host::BlendInvDestColor},
    };
    for (const auto& entry : table)
        if (word & entry.bit)
            return entry.factor;
    return host::BlendSrcAlpha;
}

host::BlendFactor CustomDestination(int word) {
    static const struct { int bit; host::BlendFactor factor; } table[] = {
        {0x4000, host::BlendZero},         {0x8000, host::BlendOne},           {0x10000, host::BlendSrcColor},
        {0x20000, host::BlendInvSrcColor}, {0x40000, host::BlendSrcAlpha},     {0x100000, host::BlendDestAlpha},
        {0x200000, host::BlendInvDestAlpha}, {0x400000, host::BlendDestColor}, {0x800000, host::BlendInvDestColor},
    };
    for (const auto& entry : table)
        if (word & entry.bit)
            return entry.factor;
    return host::BlendInvSrcAlpha;
}

}  // namespace

void PAL_Impl::ApplyBlendMode(int blend) {
    if (blend & BLEND_CUSTOM) {
        device_->SetSourceBlend(CustomSource(blend));
        device_->SetDestinationBlend(CustomDestination(blend));
        currentBlend_ = blend;
        return;
    }
    device_->SetSourceBlend(host::BlendSrcAlpha);
    // Only the bits that differ from the recorded word are applied, whatever
    // that word was.
    const int changed = blend ^ currentBlend_;
    if (changed & BLEND_ALPHABLEND)
        device_->SetDestinationBlend((blend & BLEND_ALPHABLEND) ? host::BlendInvSrcAlpha : host::BlendOne);
    if (changed & BLEND_ZWRITE)
        device_->SetDepthWrite((blend & BLEND_ZWRITE) != 0);
    if (changed & BLEND_COLORADD)
        device_->SetStage0ColorAdd((blend & BLEND_COLORADD) != 0);
    currentBlend_ = blend;
}

void PAL_Impl::BindStageTexture(int stage, HTEXTURE texture) {
    device_->BindTexture(stage, texture);
    (stage == 0 ? currentTexture_ : currentTexture2_) = texture;
}

void PAL_Impl::FlushBatch(bool ending) {
    static_assert(sizeof vertices_ / sizeof vertices_[0] == MaxVertices, "the batch holds one device draw");
    if (!sceneOpen_)
        return;
    if (primCount_ > 0) {
        device_->Draw(DevicePrimitive(primType_), vertices_, primCount_ * primType_);
        primCount_ = 0;
    }
    if (ending)
        sceneOpen_ = false;
}

// The second texture's coordinates are scaled so that its texels keep their
// size relative to the first texture's, then moved by the quad's offset.
void PAL_Impl::SetStage1Matrix(const palQuad& quad) {
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    device_->TextureSize(quad.tex, w1, h1);
    device_->TextureSize(quad.tex2, w2, h2);
    const float sx = ((quad.v[1].tx - quad.v[0].tx) * w1) / ((quad.v[1].tx2 - quad.v[0].tx2) * w2) / quad.tex2ScaleX;
    const float sy = ((quad.v[2].ty - quad.v[1].ty) * h1) / ((quad.v[2].ty2 - quad.v[1].ty2) * h2) / quad.tex2ScaleY;
    Matrix4 matrix = Matrix4::Scaling(sx, sy, 1.0f);
    matrix.m[2][0] = -quad.tex2OffX;
    matrix.m[2][1] = -quad.tex2OffY;
    if (stage1MatrixSet_ && matrix == stage1Matrix_)
        return;
    // Quads already in the batch keep the matrix they were added with.
    FlushBatch(false);
    stage1Matrix_ = matrix;
    stage1MatrixSet_ = true;
    const float affine[6] = {matrix.m[0][0], matrix.m[0][1], matrix.m[1][0],
                             matrix.m[1][1], matrix.m[2][0], matrix.m[2][1]};
    device_->SetStage1Matrix(affine);
}

void PAL_Impl::Gfx_RenderQuad(const palQuad* quad) {
    if (!sceneOpen_ || !quad)
        return;
    // A quad whose texture has been freed (a stale handle, say a sprite of
    // a group whose texture another group's purge released) draws nothing.
    if ((quad->tex && !device_->IsTexture(quad->tex)) || (quad->tex2 && !device_->IsTexture(quad->tex2)))
        return;
    if (primType_ != PALPRIM_QUADS || primCount_ >= MaxVertices / PALPRIM_QUADS || currentTexture_ != quad->tex ||
        currentTexture2_ != quad->tex2 || currentBlend_ != quad->blend) {
        FlushBatch(false);
        primType_ = PALPRIM_QUADS;
        if (currentBlend_ != quad->blend)
            ApplyBlendMode(quad->blend);
        if (currentTexture_ != quad->tex)
            BindStageTexture(0, quad->tex);
        if (currentTexture2_ != quad->tex2)
            BindStageTexture(1, quad->tex2);
    }
    if (quad->tex2)
        SetStage1Matrix(*quad);
    std::memcpy(&vertices_[primCount_ * PALPRIM_QUADS], quad->v, sizeof(palVertex) * PALPRIM_QUADS);
    ++primCount_;
}

void PAL_Impl::Gfx_RenderTriple(const palTriple* triple) {
    if (!sceneOpen_ || !triple)
        return;
    if (primType_ != PALPRIM_TRIPLES || primCount_ >= MaxVertices / PALPRIM_TRIPLES ||
        currentTexture_ != triple->tex || currentBlend_ != triple->blend) {
        FlushBatch(false);
        primType_ = PALPRIM_TRIPLES;
        if (currentBlend_ != triple->blend)
            ApplyBlendMode(triple->blend);
        if (currentTexture_ != triple->tex)
            BindStageTexture(0, triple->tex);
        BindStageTexture(1, 0);
    }
    std::memcpy(&vertices_[primCount_ * PALPRIM_TRIPLES], triple->v, sizeof(palVertex) * PALPRIM_TRIPLES);
    ++primCount_;
}

void PAL_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
    if (!sceneOpen_)
        return;
    if (primType_ != PALPRIM_LINES || primCount_ >= MaxVertices / PALPRIM_LINES || currentTexture_ ||
        currentTexture2_ || currentBlend_ != BLEND_DEFAULT) {
        FlushBatch(false);
        primType_ = PALPRIM_LINES;
        if (currentBlend_ != BLEND_DEFAULT)
            ApplyBlendMode(BLEND_DEFAULT);
        if (currentTexture_)
            BindStageTexture(0, 0);
        if (currentTexture2_)
            BindStageTexture(1, 0);
    }
    palVertex* v = &vertices_[primCount_ * PALPRIM_LINES];
    v[0] = palVertex{x1, y1, z, color, 0.0f, 0.0f, 0.0f, 0.0f};
    v[1] = palVertex{x2, y2, z, color, 0.0f, 0.0f, 0.0f, 0.0f};
    ++primCount_;
}

palVertex* PAL_Impl::Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) {
    if (!sceneOpen_ || prim_type < PALPRIM_LINES || prim_type > PALPRIM_QUADS)
        return nullptr;
    FlushBatch(false);
    primType_ = prim_type;
    if (currentBlend_ != blend)
        ApplyBlendMode(blend);
    if (currentTexture_ != tex)
        BindStageTexture(0, tex);
    if (currentTexture2_ != tex2)
        BindStageTexture(1, tex2);
    if (max_prim)
        *max_prim = MaxVertices / prim_type;
    return vertices_;
}

void PAL_Impl::Gfx_FinishBatch(int nprim) {
    if (sceneOpen_ && nprim >= 0 && nprim <= MaxVertices / primType_)
        primCount_ = nprim;
}

void PAL_Impl::Gfx_Clear(uint32_t color) {
    if (!device_->IsCreated() || CheckDeviceLost())
        return;
    const bool depth = currentTarget_ ? device_->TargetHasDepth(currentTarget_) : zBuffer_;
    device_->Clear(color, depth);
}

void PAL_Impl::BuildProjection(int width, int height) {
    projection_ = Matrix4::Scaling(1.0f, -1.0f, 1.0f) * Matrix4::Translation(-0.5f, height + 0.5f, 0.0f) *
                  Matrix4::OrthoOffCenterLH(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height),
                                            0.0f, 1.0f);
}

void PAL_Impl::Gfx_SetClipping(int x, int y, int w, int h) {
    if (!device_->IsCreated())
        return;
    int width = screenWidth_, height = screenHeight_;
    if (currentTarget_)
        device_->TargetSize(currentTarget_, width, height);

    if (w == 0) {
        x = 0;
        y = 0;
        w = width;
        h = height;
    } else {
        // In 64 bits: a corner and a size from script numbers may each be
        // near the int limits, and their sum must not wrap.
        int64_t left = x, top = y;
        int64_t wide = w, high = h;
        if (left < 0) {
            wide += left;
            left = 0;
        }
        if (top < 0) {
            high += top;
            top = 0;
        }
        wide = std::max<int64_t>(0, std::min<int64_t>(wide, width - left));
        high = std::max<int64_t>(0, std::min<int64_t>(high, height - top));
        x = static_cast<int>(left);
        y = static_cast<int>(top);
        w = static_cast<int>(wide);
        h = static_cast<int>(high);
    }

    FlushBatch(false);
    device_->SetViewport(x, y, w, h);
    // An empty area draws nothing; a projection onto it would divide by zero.
    if (w == 0 || h == 0)
        return;
    projection_ = Matrix4::Scaling(1.0f, -1.0f, 1.0f) * Matrix4::Translation(-0.5f, 0.5f, 0.0f) *
                  Matrix4::OrthoOffCenterLH(static_cast<float>(x), static_cast<float>(x + w),
                                            static_cast<float>(-(y + h)), static_cast<float>(-y), 0.0f, 1.0f);
    device_->SetProjection(projection_.Data());
}

void PAL_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    if (!device_->IsCreated() || CheckDeviceLost())
        return;
    if (vscale == 0.0f) {
        view_ = Matrix4::Identity();
    } else {
        view_ = Matrix4::Translation(-x, -y, 0.0f) * Matrix4::Scaling(hscale, vscale, 1.0f) *
                Matrix4::RotationZ(-rot) * Matrix4::Translation(x + dx, y + dy, 0.0f);
    }
    FlushBatch(false);
    device_->SetView(view_.Data());
}
