// A particle scene: 20 systems of about 500 live particles each, updated and
// drawn every frame on the real OpenGL device (SDL's offscreen driver unless
// the environment names another). Frames per second are the "frames" rate.
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int SYSTEMS = 20;
const float FRAME_TIME = 1.0f / 60.0f;

palParticleSystemInfo Fountain(palSprite* sprite)
{
    palParticleSystemInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    info.sprite = sprite;
    info.nEmission = 500;  // with a life of about 1 s: about 500 alive
    info.fLifetime = -1.0f;
    info.fParticleLifeMin = 0.9f;
    info.fParticleLifeMax = 1.1f;
    info.fSpread = 1.0f;
    info.fSpeedMin = 50.0f;
    info.fSpeedMax = 120.0f;
    info.fGravityMin = 40.0f;
    info.fGravityMax = 80.0f;
    info.fRadialAccelMin = -5.0f;
    info.fRadialAccelMax = 5.0f;
    info.fTangentialAccelMin = -10.0f;
    info.fTangentialAccelMax = 10.0f;
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 0.3f;
    info.fSizeVar = 0.5f;
    info.fSpinStart = 1.0f;
    info.fSpinEnd = 4.0f;
    info.fSpinVar = 0.5f;
    info.colColorStart = palColorRGB(1.0f, 0.8f, 0.2f, 1.0f);
    info.colColorEnd = palColorRGB(1.0f, 0.1f, 0.0f, 0.0f);
    info.fColorVar = 0.3f;
    info.fAlphaVar = 0.2f;
    return info;
}

// A started platform with a 1024 x 768 window, a particle texture and the
// systems fired across the screen and run until they are full.
class ParticleScene {
public:
    ParticleScene()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        pal = palCreate(PAL_VERSION);
        pal->System_SetStateBool(PAL_WINDOWED, true);
        pal->System_SetStateBool(PAL_USESOUND, false);
        pal->System_SetStateInt(PAL_SCREENWIDTH, 1024);
        pal->System_SetStateInt(PAL_SCREENHEIGHT, 768);
        started = pal->System_Initiate();
        texture = pal->Texture_Create(32, 32);
        sprite.reset(new palSprite(texture, 0, 0, 32, 32));
        sprite->SetHotSpot(16, 16);
        sprite->SetBlendMode(BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE);
        palParticleSystemInfo info = Fountain(sprite.get());
        for (int i = 0; i < SYSTEMS; ++i) {
            systems.emplace_back(new palParticleSystem(&info));
            systems.back()->FireAt(60.0f + 45.0f * i, 600.0f - 20.0f * (i % 5));
        }
        for (int i = 0; i < 120; ++i)
            Update();
    }
    ~ParticleScene()
    {
        systems.clear();
        sprite.reset();
        if (texture)
            pal->Texture_Free(texture);
        pal->Release();
    }

    bool Started() const { return started; }

    void Update()
    {
        for (auto& system : systems)
            system->Update(FRAME_TIME);
    }

    void Render()
    {
        if (!pal->Gfx_BeginScene())
            return;
        pal->Gfx_Clear(0xFF000000);
        for (auto& system : systems)
            system->Render();
        pal->Gfx_EndScene();
    }

    int Alive() const
    {
        int alive = 0;
        for (auto& system : systems)
            alive += system->GetParticlesAlive();
        return alive;
    }

private:
    PAL* pal = nullptr;
    bool started = false;
    HTEXTURE texture = 0;
    std::unique_ptr<palSprite> sprite;
    std::vector<std::unique_ptr<palParticleSystem>> systems;
};

void ParticleSceneFrames(benchmark::State& state)
{
    ParticleScene scene;
    if (!scene.Started()) {
        state.SkipWithError("the platform did not start");
        return;
    }
    for (auto _ : state) {
        scene.Update();
        scene.Render();
    }
    state.counters["frames"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["particles"] = scene.Alive();
}
BENCHMARK(ParticleSceneFrames)->Unit(benchmark::kMillisecond);

void ParticleSceneUpdateOnly(benchmark::State& state)
{
    ParticleScene scene;
    for (auto _ : state)
        scene.Update();
    state.counters["particles"] = scene.Alive();
}
BENCHMARK(ParticleSceneUpdateOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
