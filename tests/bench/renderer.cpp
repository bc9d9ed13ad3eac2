// Frames per second of the renderer drawing N textured, alpha-blended 64x64
// quads per frame into a 1024 x 768 back buffer (clear, draw, end of scene,
// present), and of a particle scene: 20 systems of about 500 live particles
// each, updated and drawn every frame.
//
// With --versus-ceiling it instead draws the sprite scene of SpriteScene.h
// (N turned sprites at fixed places) through the platform layer and through
// the ceiling program of SpriteCeiling.h, a fixed number of frames each,
// alternating the two several times, and prints both frame rates, their
// medians and the ratio to the ceiling. Options: --sprites=1000,10000
// --rounds=7 --frames=F (default 200000 / N, at least 20), and
// --one-frame-ceiling, which also runs the ceiling keeping at most one frame
// in flight as the platform layer does (see SpriteCeiling::Run) and prints
// the ratio to that: the most a renderer keeping that rule can reach here.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SpriteCeiling.h"
#include "SpriteScene.h"
#include "host/GfxDevice.h"
#include "platform/PAL.h"
#include "platform/PAL_Impl.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"

namespace {

// The platform layer set for a 1024 x 768 window without sound, not yet
// started.
PAL* WindowedPal()
{
    PAL* pal = palCreate(PAL_VERSION);
    pal->System_SetStateBool(PAL_WINDOWED, true);
    pal->System_SetStateBool(PAL_USESOUND, false);
    pal->System_SetStateInt(PAL_SCREENWIDTH, 1024);
    pal->System_SetStateInt(PAL_SCREENHEIGHT, 768);
    return pal;
}

palQuad TexturedQuad(float x, float y, HTEXTURE texture) {
    palQuad quad = {};
    const float xs[4] = {x, x + 64, x + 64, x}, ys[4] = {y, y, y + 64, y + 64};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = palVertex{xs[i], ys[i], 0.5f, 0xC0FFFFFF, us[i], vs[i], 0, 0};
    quad.tex = texture;
    quad.blend = BLEND_DEFAULT;
    return quad;
}

void TexturedQuadsPerFrame(benchmark::State& state) {
    PAL* pal = WindowedPal();
    if (!pal->System_Initiate()) {
        state.SkipWithError(pal->System_GetErrorMessage());
        pal->Release();
        return;
    }
    const HTEXTURE texture = pal->Texture_Create(64, 64);
    if (uint32_t* pixels = pal->Texture_Lock(texture, false)) {
        for (int i = 0; i < 64 * 64; ++i)
            pixels[i] = ((i / 8 + i / 512) % 2) ? 0xFFE0C080 : 0x80406080;
        pal->Texture_Unlock(texture);
    }

    const int count = static_cast<int>(state.range(0));
    std::vector<palQuad> quads;
    std::srand(1);
    for (int i = 0; i < count; ++i)
        quads.push_back(TexturedQuad(std::rand() % (1024 - 64), std::rand() % (768 - 64), texture));

    for (auto _ : state) {
        pal->Gfx_BeginScene();
        pal->Gfx_Clear(0xFF000000);
        for (const palQuad& quad : quads)
            pal->Gfx_RenderQuad(&quad);
        pal->Gfx_EndScene();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["quads"] = count;

    pal->Texture_Free(texture);
    pal->Release();
}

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
        pal = WindowedPal();
        started = pal->System_Initiate();
        texture = pal->Texture_Create(32, 32);
        if (uint32_t* pixels = pal->Texture_Lock(texture, false)) {
            // A round dot that fades towards its rim.
            for (int i = 0; i < 32 * 32; ++i) {
                const float dx = i % 32 - 15.5f, dy = i / 32 - 15.5f;
                const float fade = 1.0f - (dx * dx + dy * dy) / (16.0f * 16.0f);
                pixels[i] = fade > 0 ? (uint32_t(fade * 255) << 24) | 0xFFFFFF : 0;
            }
            pal->Texture_Unlock(texture);
        }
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
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["particles"] = scene.Alive();
}
BENCHMARK(ParticleSceneFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void ParticleSceneUpdateOnly(benchmark::State& state)
{
    ParticleScene scene;
    if (!scene.Started()) {
        state.SkipWithError("the platform did not start");
        return;
    }
    for (auto _ : state)
        scene.Update();
    state.counters["particles"] = scene.Alive();
}
BENCHMARK(ParticleSceneUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK(TexturedQuadsPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The sprite scene through the platform layer: frames frames, then a wait
// for the device to finish the last one (the platform's context is current);
// the seconds it took.
double RunPlatform(PAL* pal, const std::vector<palQuad>& quads, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (!pal->Gfx_BeginScene())
            continue;
        pal->Gfx_Clear(sprite_scene::ClearColor);
        for (const palQuad& quad : quads)
            pal->Gfx_RenderQuad(&quad);
        pal->Gfx_EndScene();
    }
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One scene size: the two programs alternated rounds times.
bool VersusCeiling(int sprites, int rounds, int frames, bool oneFrame) {
    PAL* pal = WindowedPal();
    if (!pal->System_Initiate()) {
        std::fprintf(stderr, "the platform did not start: %s\n", pal->System_GetErrorMessage());
        pal->Release();
        return false;
    }
    const std::vector<uint32_t> texturePixels = sprite_scene::TexturePixels();
    const HTEXTURE texture = pal->Texture_Create(sprite_scene::SpriteSize, sprite_scene::SpriteSize);
    if (uint32_t* pixels = pal->Texture_Lock(texture, false)) {
        std::copy(texturePixels.begin(), texturePixels.end(), pixels);
        pal->Texture_Unlock(texture);
    }
    const std::vector<palQuad> quads = sprite_scene::Quads(sprites, texture);

    sprite_scene::SpriteCeiling ceiling;
    std::string error;
    if (!ceiling.Open(quads, texturePixels, error)) {
        std::fprintf(stderr, "the ceiling did not start: %s\n", error.c_str());
        pal->Texture_Free(texture);
        pal->Release();
        return false;
    }

    // Warm up both (shader variants, driver memory), then compare the images.
    ceiling.Run(3);
    RunPlatform(pal, quads, 3);
    std::vector<uint32_t> ours;
    int width = 0, height = 0;
    static_cast<PAL_Impl*>(pal)->GetDevice()->ReadBackBuffer(ours, width, height);
    const long differing = sprite_scene::DifferingPixels(ours, ceiling.Pixels());
    std::printf("N=%d: %d frames a run, %d rounds; pixels differing from the ceiling's image: %ld of %d (%s)\n",
                sprites, frames, rounds, differing, width * height,
                static_cast<PAL_Impl*>(pal)->GetDevice()->DrawsIntoWindow() ? "drawn into the window"
                                                                              : "drawn off-screen and copied");

    std::vector<double> ceilingFps, oneFrameFps, platformFps, ratios, oneFrameRatios;
    for (int round = 0; round < rounds; ++round) {
        double ceilingSeconds = 0, oneFrameSeconds = 0, platformSeconds = 0;
        // Every other round starts with the other program.
        if (round % 2 == 0) {
            ceilingSeconds = ceiling.Run(frames);
            if (oneFrame)
                oneFrameSeconds = ceiling.Run(frames, true);
            platformSeconds = RunPlatform(pal, quads, frames);
        } else {
            platformSeconds = RunPlatform(pal, quads, frames);
            if (oneFrame)
                oneFrameSeconds = ceiling.Run(frames, true);
            ceilingSeconds = ceiling.Run(frames);
        }
        ceilingFps.push_back(frames / ceilingSeconds);
        platformFps.push_back(frames / platformSeconds);
        ratios.push_back(platformFps.back() / ceilingFps.back());
        std::printf("  round %d: ceiling %8.2f fps, bench_renderer %8.2f fps, ratio %.3f", round + 1,
                    ceilingFps.back(), platformFps.back(), ratios.back());
        if (oneFrame) {
            oneFrameFps.push_back(frames / oneFrameSeconds);
            oneFrameRatios.push_back(platformFps.back() / oneFrameFps.back());
            std::printf("; one-frame ceiling %8.2f fps, ratio %.3f", oneFrameFps.back(), oneFrameRatios.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    const double ceilingMedian = Median(ceilingFps), platformMedian = Median(platformFps);
    std::printf("N=%d medians: ceiling %.2f fps, bench_renderer %.2f fps, ratio %.3f (median of round ratios %.3f)\n",
                sprites, ceilingMedian, platformMedian, platformMedian / ceilingMedian, Median(ratios));
    if (oneFrame)
        std::printf("N=%d medians: one-frame ceiling %.2f fps, ratio %.3f (median of round ratios %.3f)\n", sprites,
                    Median(oneFrameFps), platformMedian / Median(oneFrameFps), Median(oneFrameRatios));
    std::fflush(stdout);

    pal->Texture_Free(texture);
    pal->Release();
    return true;
}

// Reads --name=value from the arguments; true when the flag was there.
bool Option(int argc, char** argv, const char* name, std::string& value) {
    const std::string prefix = std::string("--") + name;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == prefix) {
            value.clear();
            return true;
        }
        if (arg.compare(0, prefix.size() + 1, prefix + "=") == 0) {
            value = arg.substr(prefix.size() + 1);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display the real OpenGL context comes from SDL's offscreen driver.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string value;
    if (Option(argc, argv, "versus-ceiling", value)) {
        std::vector<int> sizes = {1000, 10000};
        if (Option(argc, argv, "sprites", value) && !value.empty()) {
            sizes.clear();
            for (size_t start = 0; start < value.size();) {
                const size_t comma = value.find(',', start);
                sizes.push_back(std::atoi(value.substr(start, comma - start).c_str()));
                start = comma == std::string::npos ? value.size() : comma + 1;
            }
        }
        const int rounds = Option(argc, argv, "rounds", value) ? std::max(1, std::atoi(value.c_str())) : 7;
        const int fixedFrames = Option(argc, argv, "frames", value) ? std::atoi(value.c_str()) : 0;
        const bool oneFrame = Option(argc, argv, "one-frame-ceiling", value);
        for (int sprites : sizes)
            if (sprites <= 0 || !VersusCeiling(sprites, rounds,
                                               fixedFrames > 0 ? fixedFrames : std::max(20, 200000 / sprites), oneFrame))
                return 1;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
