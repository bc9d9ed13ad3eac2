#pragma once
// A 2-D particle emitter: up to 500 particles emitted from a moving point,
// pushed by radial, tangential and vertical acceleration, with size, spin and
// colour changing linearly over each particle's life, all drawn with one
// shared sprite that the system does not own. Random numbers come from the
// platform's generator, drawn in a fixed order.

#include "platform/ParticleSystemInfo.h"
#include "platform/Rect.h"

class PAL;

const int MAX_PARTICLES = 500;

class palParticleSystem {
public:
    // Reads the parameters from a preset file. A file that cannot be read,
    // or is shorter than a preset, is logged and leaves a system that never
    // emits.
    palParticleSystem(const char* filename, palSprite* sprite);
    explicit palParticleSystem(const palParticleSystemInfo* psi);
    palParticleSystem(const palParticleSystem& other);
    palParticleSystem& operator=(const palParticleSystem& other) = default;
    ~palParticleSystem();

    void Fire();
    // Stops emitting; with killParticles the live particles go too.
    void Stop(bool killParticles = false);
    // Starts again at (x, y) without a trail from the old position.
    void FireAt(float x, float y);
    void MoveTo(float x, float y);
    void Update(float dt);
    // Draws nothing without a sprite.
    void Render();
    void RenderWithAlpha(float alpha);

    // The box of the live particles, scaled, without the offset.
    palRect* GetBoundingBox(palRect* rect) const;

    void SetOffset(float x, float y)
    {
        offsetX = x;
        offsetY = y;
    }
    void GetOffset(float* x, float* y) const
    {
        *x = offsetX;
        *y = offsetY;
    }
    void SetScale(float s) { scale = s; }
    float GetScale() const { return scale; }
    void TrackBoundingBox(bool track) { trackBoundingBox = track; }
    int GetParticlesAlive() const { return particlesAlive; }
    // -2 stopped, -1 emitting without end, else seconds since Fire.
    float GetAge() const { return age; }
    void GetPosition(float* x, float* y) const
    {
        *x = location.x;
        *y = location.y;
    }

    palParticleSystemInfo info;

private:
    void Reset();
    void EmitOne();

    static PAL* pal;

    float age;
    float emissionResidue;
    palVector previousLocation;
    palVector location;
    float offsetX, offsetY;
    float scale;
    int particlesAlive;
    palRect boundingBox;
    bool trackBoundingBox;
    palParticle particles[MAX_PARTICLES];
};
