#include "platform/ParticleSystem.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/DamageReport.h"
#include "platform/PAL_Impl.h"
#include "platform/ParticlePreset.h"
#include "platform/Sprite.h"

namespace {

const float HALF_PI = 1.5707963705062866f;
const float STOPPED = -2.0f;
const float ENDLESS = -1.0f;

} // namespace

PAL* palParticleSystem::pal = nullptr;

palParticleSystem::palParticleSystem(const char* filename, palSprite* sprite)
{
    pal = palCreate(PAL_VERSION);
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    // Only the record is read: whatever follows it is damage, however much.
    std::string record;
    std::uint64_t size = 0;
    if (!static_cast<PAL_Impl*>(pal)->Resource_LoadHead(filename, PARTICLE_PRESET_SIZE, record, size))
        pal->System_Log("Can't load particle preset %s", filename);
    else if (!palReadParticlePreset(record.data(), record.size(), &info)) {
        pal->System_Log("Particle preset %s is %u bytes, shorter than %u", filename, unsigned(size),
                        unsigned(PARTICLE_PRESET_SIZE));
        host::ReportDamage(filename, "the particle preset is " + std::to_string(size) + " bytes, shorter than " +
                                         std::to_string(PARTICLE_PRESET_SIZE) + "; it emits nothing");
    } else {
        std::vector<std::string> damage;
        if (size > PARTICLE_PRESET_SIZE)
            damage.push_back("the particle preset is " + std::to_string(size) + " bytes, longer than " +
                             std::to_string(PARTICLE_PRESET_SIZE) + "; only the first " +
                             std::to_string(PARTICLE_PRESET_SIZE) + " are used");
        const std::string clamped = palClampParticlePreset(&info);
        if (!clamped.empty())
            damage.push_back("particle preset values out of range, clamped: " + clamped);
        if (!damage.empty())
            host::ReportDamage(filename, host::ListDamage(damage, "; "));
    }
    info.sprite = sprite;
    Reset();
}

palParticleSystem::palParticleSystem(const palParticleSystemInfo* psi)
{
    pal = palCreate(PAL_VERSION);
    info = *psi;
    Reset();
}

palParticleSystem::palParticleSystem(const palParticleSystem& other)
{
    *this = other;
    pal = palCreate(PAL_VERSION);
}

palParticleSystem::~palParticleSystem()
{
    pal->Release();
}

void palParticleSystem::Reset()
{
    location = previousLocation = palVector(0.0f, 0.0f);
    offsetX = offsetY = 0.0f;
    scale = 1.0f;
    emissionResidue = 0.0f;
    particlesAlive = 0;
    age = STOPPED;
    boundingBox.Clear();
    trackBoundingBox = false;
}

void palParticleSystem::Fire()
{
    age = info.fLifetime == ENDLESS ? ENDLESS : 0.0f;
}

void palParticleSystem::Stop(bool killParticles)
{
    age = STOPPED;
    if (killParticles) {
        particlesAlive = 0;
        boundingBox.Clear();
    }
}

void palParticleSystem::FireAt(float x, float y)
{
    age = STOPPED;
    MoveTo(x, y);
    Fire();
}

void palParticleSystem::MoveTo(float x, float y)
{
    previousLocation = age == STOPPED ? palVector(x, y) : location;
    location = palVector(x, y);
}

void palParticleSystem::Update(float dt)
{
    if (age >= 0.0f) {
        age += dt;
        if (age >= info.fLifetime)
            age = STOPPED;
    }
    if (trackBoundingBox)
        boundingBox.Clear();

    for (int i = 0; i < particlesAlive;) {
        palParticle& p = particles[i];
        p.fAge += dt;
        if (p.fAge >= p.fTerminalAge) {
            // The last one takes the slot and is moved on its turn here.
            --particlesAlive;
            p = particles[particlesAlive];
            continue;
        }
        palVector radial = p.vecLocation - location;
        radial.Normalize();
        palVector tangential(-radial.y, radial.x);
        radial *= p.fRadialAccel;
        tangential *= p.fTangentialAccel;
        p.vecVelocity += (radial + tangential) * dt;
        p.vecVelocity.y += p.fGravity * dt;
        p.vecLocation += p.vecVelocity * dt;
        p.fSpin += p.fSpinDelta * dt;
        p.fSize += p.fSizeDelta * dt;
        p.colColor += p.colColorDelta * dt;
        if (trackBoundingBox)
            boundingBox.Encapsulate(p.vecLocation.x, p.vecLocation.y);
        ++i;
    }

    if (age != STOPPED) {
        float needed = info.nEmission * dt + emissionResidue;
        float whole = std::trunc(needed);
        emissionResidue = needed - whole;
        // Compared as floats: a count beyond the array (or not a number)
        // must not reach an int conversion.
        int created = whole >= float(MAX_PARTICLES) ? MAX_PARTICLES : whole > 0.0f ? int(whole) : 0;
        for (int n = 0; n < created && particlesAlive < MAX_PARTICLES; ++n)
            EmitOne();
    }
    previousLocation = location;
}

void palParticleSystem::EmitOne()
{
    // The draws happen in exactly this order.
    palParticle& p = particles[particlesAlive];
    const palParticleSystemInfo& i = info;
    p.fAge = 0.0f;
    p.fTerminalAge = pal->Random_Float(i.fParticleLifeMin, i.fParticleLifeMax);

    p.vecLocation = previousLocation + (location - previousLocation) * pal->Random_Float(0.0f, 1.0f);
    p.vecLocation.x += pal->Random_Float(-2.0f, 2.0f);
    p.vecLocation.y += pal->Random_Float(-2.0f, 2.0f);

    float angle = pal->Random_Float(0.0f, i.fSpread) + i.fDirection - HALF_PI - i.fSpread * 0.5f;
    if (i.bRelative)  // direction 0 points against the emitter's motion
        angle += palAtan2(previousLocation.y - location.y, previousLocation.x - location.x) + HALF_PI;
    p.vecVelocity = palVector(std::cos(angle), std::sin(angle)) * pal->Random_Float(i.fSpeedMin, i.fSpeedMax);

    p.fGravity = pal->Random_Float(i.fGravityMin, i.fGravityMax);
    p.fRadialAccel = pal->Random_Float(i.fRadialAccelMin, i.fRadialAccelMax);
    p.fTangentialAccel = pal->Random_Float(i.fTangentialAccelMin, i.fTangentialAccelMax);

    p.fSize = pal->Random_Float(i.fSizeStart, i.fSizeStart + (i.fSizeEnd - i.fSizeStart) * i.fSizeVar);
    p.fSizeDelta = (i.fSizeEnd - p.fSize) / p.fTerminalAge;

    p.fSpin = pal->Random_Float(i.fSpinStart, i.fSpinStart + (i.fSpinEnd - i.fSpinStart) * i.fSpinVar);
    p.fSpinDelta = (i.fSpinEnd - p.fSpin) / p.fTerminalAge;

    const palColorRGB& start = i.colColorStart;
    const palColorRGB& end = i.colColorEnd;
    p.colColor.r = pal->Random_Float(start.r, start.r + (end.r - start.r) * i.fColorVar);
    p.colColor.g = pal->Random_Float(start.g, start.g + (end.g - start.g) * i.fColorVar);
    p.colColor.b = pal->Random_Float(start.b, start.b + (end.b - start.b) * i.fColorVar);
    p.colColor.a = pal->Random_Float(start.a, start.a + (end.a - start.a) * i.fAlphaVar);
    p.colColorDelta.r = (end.r - p.colColor.r) / p.fTerminalAge;
    p.colColorDelta.g = (end.g - p.colColor.g) / p.fTerminalAge;
    p.colColorDelta.b = (end.b - p.colColor.b) / p.fTerminalAge;
    p.colColorDelta.a = (end.a - p.colColor.a) / p.fTerminalAge;

    if (trackBoundingBox)
        boundingBox.Encapsulate(p.vecLocation.x, p.vecLocation.y);
    ++particlesAlive;
}

void palParticleSystem::Render()
{
    RenderWithAlpha(1.0f);
}

void palParticleSystem::RenderWithAlpha(float alpha)
{
    palSprite* sprite = info.sprite;
    if (sprite == nullptr)
        return;
    const uint32_t spriteColor = sprite->GetColor(0);
    const bool alphaOnly = info.colColorStart.r < 0.0f;
    for (int n = 0; n < particlesAlive; ++n) {
        const palParticle& p = particles[n];
        palColorRGB colour = p.colColor;
        colour.a *= alpha;
        if (alphaOnly)
            sprite->SetColor((spriteColor & 0x00FFFFFF) | palColorRGB(0.0f, 0.0f, 0.0f, colour.a).GetHWColor());
        else
            sprite->SetColor(colour.GetHWColor());
        sprite->RenderEx(p.vecLocation.x * scale + offsetX, p.vecLocation.y * scale + offsetY, p.fSpin * p.fAge,
                         p.fSize * scale);
    }
    sprite->SetColor(spriteColor);
}

palRect* palParticleSystem::GetBoundingBox(palRect* rect) const
{
    *rect = boundingBox;
    rect->x1 *= scale;
    rect->y1 *= scale;
    rect->x2 *= scale;
    rect->y2 *= scale;
    return rect;
}
