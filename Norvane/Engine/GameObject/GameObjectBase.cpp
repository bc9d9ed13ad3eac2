#include "Norvane/Engine/GameObject/GameObjectBase.h"

#include <algorithm>
#include <cmath>

#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Resources/PlatformReference.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "framework/SpriteEntity.h"
#include "host/WholeNumber.h"

namespace Norvane {

CGameObjectBase::CGameObjectBase(const std::string& name, CAnimation* animation, float x, float y, float z,
                                 float angle, float scaleX, float scaleY)
{
    SetName(name);
    // A picture that already has an owner stays with it: this object shows
    // its own copy, so that one picture can serve many objects.
    m_animation = TakeOrCopy(animation);
    if (m_animation) {
        SetOpacity((m_animation->GetColor(0) >> 24) == 0 ? 0.0f : 1.0f);
        if (m_animation->GetSpeed() > 0.0f)
            m_animation->Play();
    }
    SetXY(x, y);
    SetZ(z);
    SetAngle(angle);
    SetScaleX(scaleX);
    SetScaleY(scaleY);
}

CGameObjectBase::~CGameObjectBase()
{
    ResetParticleSystem();
    delete m_animation;
}

void CGameObjectBase::SetAnimation(const CAnimation& animation)
{
    CAnimation* copy = new CAnimation(animation);
    copy->MarkOwned();
    delete m_animation;
    m_animation = copy;
}

// ---- Particle systems ----

void CGameObjectBase::DropLostParticleSystems()
{
    m_particleSystems.erase(
        std::remove_if(m_particleSystems.begin(), m_particleSystems.end(),
                       [this](const SAttachedParticleSystem& record) {
                           const CParticleSystemEntity* system = record.system.Get();
                           return !system || system->IsDestroyed() || system->GetParent() != this;
                       }),
        m_particleSystems.end());
}

void CGameObjectBase::StopAndDestroy(CParticleSystemEntity& system)
{
    if (palParticleSystem* particles = system.GetParticleSystem())
        particles->Stop(true);
    system.Destroy();
}

CParticleSystemEntity* CGameObjectBase::AddParticleSystem(const std::string& presetFile,
                                                          const std::string& spriteName, bool scatter)
{
    CParticleSystemEntity* system = new CParticleSystemEntity;
    system->LoadPreset(presetFile, FindResourceSprite(spriteName));
    system->GetParticleSystem()->Fire();
    system->SetZ(0.001f);
    system->AttachTo(this);
    // Without a manager nobody would delete it: it goes with the object.
    CEntityManager* manager = GetEngine() ? GetEngine()->GetEntityManager() : nullptr;
    if (!manager) {
        delete system;
        CLog::Instance().Warning("AddParticleSystem: there is no entity manager.");
        return nullptr;
    }
    manager->RegisterEntity(system);
    m_particleSystems.push_back(SAttachedParticleSystem{CEntityRef<CParticleSystemEntity>(system), scatter});
    return system;
}

bool CGameObjectBase::HasParticleSystem()
{
    DropLostParticleSystems();
    return !m_particleSystems.empty();
}

CParticleSystemEntity* CGameObjectBase::GetParticleSystem(int index)
{
    DropLostParticleSystems();
    if (index < 0 || index >= static_cast<int>(m_particleSystems.size())) {
        LOG_CHECK_WARNING("Attempt to access non-existent ParticleSystem");
        return nullptr;
    }
    return m_particleSystems[index].system.Get();
}

void CGameObjectBase::DeleteParticleSystem(int index)
{
    DropLostParticleSystems();
    if (index < 0 || index >= static_cast<int>(m_particleSystems.size())) {
        LOG_CHECK_WARNING("Attempt to delete non-existent ParticleSystem");
        return;
    }
    CParticleSystemEntity* system = m_particleSystems[index].system.Get();
    m_particleSystems.erase(m_particleSystems.begin() + index);
    StopAndDestroy(*system);
}

void CGameObjectBase::ResetParticleSystem()
{
    DropLostParticleSystems();
    std::vector<SAttachedParticleSystem> records;
    records.swap(m_particleSystems);
    for (const SAttachedParticleSystem& record : records)
        if (CParticleSystemEntity* system = record.system.Get())
            StopAndDestroy(*system);
}

// ---- Frame ----

void CGameObjectBase::Update(float dt)
{
    if (m_animation && IsVisible())
        m_animation->Update(dt);
    DropLostParticleSystems();
    if (m_particleSystems.empty())
        return;
    PlatformReference pal;
    for (const SAttachedParticleSystem& record : m_particleSystems) {
        CParticleSystemEntity* system = record.system.Get();
        system->SetXY(0.0f, 0.0f);
        if (record.scatter && m_animation && pal) {
            float hotX, hotY;
            m_animation->GetHotSpot(&hotX, &hotY);
            const float w = m_animation->GetWidth(), h = m_animation->GetHeight();
            const int x = pal->Random_Int(WholePixels(-hotX), WholePixels(w - hotX));
            const int y = pal->Random_Int(WholePixels(-hotY), WholePixels(h - hotY));
            system->SetXY(static_cast<float>(x), static_cast<float>(y));
        }
    }
}

void CGameObjectBase::Render()
{
    if (!m_animation || GetScrOpacity() <= 0.0f)
        return;
    if (BeginClipping()) {
        const uint32_t color = m_animation->GetColor(0);
        TIRQFramework::DrawPictureOfEntity(*this, *m_animation, color, color);
    }
    EndClipping();
}

// ---- Pixel overlap ----

namespace {

// One object's current frame, in frame-local pixels: (0, 0) is the frame's
// top-left pixel.
struct SFrameView {
    int width, height;
    float hotX, hotY;
    float x, y, angle, scaleX, scaleY;  // on screen
    HTEXTURE texture;
    int textureX, textureY;             // the frame's top-left texel
};

bool Describe(const CGameObjectBase& object, SFrameView& view)
{
    const CAnimation* picture = object.GetAnimation();
    if (!picture)
        return false;
    view.width = WholePixels(picture->GetWidth());
    view.height = WholePixels(picture->GetHeight());
    picture->GetHotSpot(&view.hotX, &view.hotY);
    view.x = object.GetScrX();
    view.y = object.GetScrY();
    view.angle = object.GetScrAngle();
    view.scaleX = object.GetScrScaleX();
    view.scaleY = object.GetScrScaleY();
    view.texture = picture->GetTexture();
    // The frame's own position, which flips leave alone.
    float frameX, frameY;
    picture->GetFramePosition(&frameX, &frameY);
    view.textureX = WholePixels(frameX);
    view.textureY = WholePixels(frameY);
    // A frame scaled to nothing covers no pixel (and could not be mapped
    // into).
    return view.width > 0 && view.height > 0 && view.scaleX != 0.0f && view.scaleY != 0.0f;
}

// From p's frame through the screen into q's frame.
SAffineMatrix FrameToFrame(const SFrameView& p, const SFrameView& q)
{
    SAffineMatrix m;
    m.Translate(-p.hotX, -p.hotY);
    m.Scale(p.scaleX, p.scaleY);
    m.Rotate(p.angle);
    m.Translate(p.x, p.y);
    m.Translate(-q.x, -q.y);
    m.Rotate(-q.angle);
    m.Scale(1.0f / q.scaleX, 1.0f / q.scaleY);
    m.Translate(q.hotX, q.hotY);
    return m;
}

// All four corners of p's frame lie beyond one edge of q's frame.
bool LiesBesides(const SFrameView& p, const SFrameView& q)
{
    const float xs[4] = {0.0f, 0.0f, float(p.width - 1), float(p.width - 1)};
    const float ys[4] = {0.0f, float(p.height - 1), 0.0f, float(p.height - 1)};
    const SAffineMatrix m = FrameToFrame(p, q);
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < 4; ++i) {
        const float x = m.a * xs[i] + m.c * ys[i] + m.tx;
        const float y = m.b * xs[i] + m.d * ys[i] + m.ty;
        left = left && x < 0.0f;
        right = right && x >= float(q.width);
        above = above && y < 0.0f;
        below = below && y >= float(q.height);
    }
    return left || right || above || below;
}

// A read-only lock of a whole texture for the length of a scope; two frames
// on one texture share one lock (a second lock of a locked texture fails).
class CTextureReading
{
public:
    CTextureReading(PAL* pal, HTEXTURE texture) : m_pal(pal), m_texture(texture)
    {
        if (!texture)
            return;
        m_pixels = pal->Texture_Lock(texture, true, 0, 0, 0, 0);
        m_pitch = pal->Texture_GetWidth(texture);
        m_rows = pal->Texture_GetHeight(texture);
    }
    ~CTextureReading()
    {
        if (m_pixels)
            m_pal->Texture_Unlock(m_texture);
    }
    CTextureReading(const CTextureReading&) = delete;
    CTextureReading& operator=(const CTextureReading&) = delete;

    bool IsLocked() const { return m_pixels != nullptr; }
    int Columns() const { return m_pitch; }
    int Rows() const { return m_rows; }

    // The alpha of the frame's pixel (x, y); 0 off the texture.
    uint32_t Alpha(const SFrameView& view, int x, int y) const
    {
        const long long tx = (long long)view.textureX + x, ty = (long long)view.textureY + y;
        if (tx < 0 || ty < 0 || tx >= m_pitch || ty >= m_rows)
            return 0;
        return m_pixels[static_cast<size_t>(ty) * m_pitch + tx] >> 24;
    }

private:
    PAL* m_pal;
    HTEXTURE m_texture;
    const uint32_t* m_pixels = nullptr;
    int m_pitch = 0;
    int m_rows = 0;
};

// A rectangle of frame pixels, right and bottom excluded.
struct SPixelRect {
    int left, top, right, bottom;
    bool IsEmpty() const { return left >= right || top >= bottom; }
};

// The pixels of the frame that lie on its texture; no other pixel is opaque.
SPixelRect OnTexture(const SFrameView& view, const CTextureReading& pixels)
{
    const long long left = std::max<long long>(0, -(long long)view.textureX);
    const long long top = std::max<long long>(0, -(long long)view.textureY);
    const long long right = std::min<long long>(view.width, (long long)pixels.Columns() - view.textureX);
    const long long bottom = std::min<long long>(view.height, (long long)pixels.Rows() - view.textureY);
    return {int(left), int(top), int(std::max(left, right)), int(std::max(top, bottom))};
}

// The pixels of p that can map onto the part r of q: r's corners mapped
// into p's frame, bounded with a margin against rounding and cut to p's
// part within.
SPixelRect MappedOnto(const SFrameView& q, const SPixelRect& r, const SFrameView& p, const SPixelRect& within)
{
    const SAffineMatrix m = FrameToFrame(q, p);
    const float xs[4] = {float(r.left), float(r.right), float(r.left), float(r.right)};
    const float ys[4] = {float(r.top), float(r.top), float(r.bottom), float(r.bottom)};
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const float x = m.a * xs[i] + m.c * ys[i] + m.tx;
        const float y = m.b * xs[i] + m.d * ys[i] + m.ty;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY)))
        return within;
    const float margin = 2.0f;
    SPixelRect mapped;
    mapped.left = host::WholeNumber(std::floor(minX - margin), within.left, within.right);
    mapped.right = host::WholeNumber(std::ceil(maxX + margin), within.left, within.right);
    mapped.top = host::WholeNumber(std::floor(minY - margin), within.top, within.bottom);
    mapped.bottom = host::WholeNumber(std::ceil(maxY + margin), within.top, within.bottom);
    return mapped;
}

}  // namespace

bool IsIntersect(const CGameObjectBase& a, const CGameObjectBase& b, uint32_t threshold)
{
    SFrameView viewA, viewB;
    if (!Describe(a, viewA) || !Describe(b, viewB))
        return false;
    if (LiesBesides(viewA, viewB) || LiesBesides(viewB, viewA))
        return false;
    const bool scanA = (long long)viewB.width * viewB.height >= (long long)viewA.width * viewA.height;
    const SFrameView& small = scanA ? viewA : viewB;
    const SFrameView& large = scanA ? viewB : viewA;

    PlatformReference pal;
    if (!pal)
        return false;
    CTextureReading smallPixels(pal.Get(), small.texture);
    const bool shared = large.texture == small.texture;
    CTextureReading ownLargePixels(pal.Get(), shared ? 0 : large.texture);
    const CTextureReading& largePixels = shared ? smallPixels : ownLargePixels;
    if (!smallPixels.IsLocked() || !largePixels.IsLocked())
        return false;

    // Only pixels on both textures can be opaque in both frames: the scan
    // covers the part of the small frame on its texture that maps onto the
    // large frame's part on its own, so it never grows with the frame sizes.
    const SPixelRect largeRect = OnTexture(large, largePixels);
    if (largeRect.IsEmpty())
        return false;
    const SPixelRect scan = MappedOnto(large, largeRect, small, OnTexture(small, smallPixels));
    const SAffineMatrix m = FrameToFrame(small, large);
    for (int y = scan.top; y < scan.bottom; ++y) {
        for (int x = scan.left; x < scan.right; ++x) {
            if (smallPixels.Alpha(small, x, y) <= threshold)
                continue;
            const float fx = m.a * x + m.c * y + m.tx;
            const float fy = m.b * x + m.d * y + m.ty;
            if (fx >= 0.0f && fx < float(large.width) && fy >= 0.0f && fy < float(large.height) &&
                largePixels.Alpha(large, static_cast<int>(fx), static_cast<int>(fy)) > threshold)
                return true;
        }
    }
    return false;
}

}  // namespace Norvane
