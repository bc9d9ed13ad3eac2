// Frames per second of the renderer drawing N textured, alpha-blended 64x64
// quads per frame into a 1024 x 768 back buffer (clear, draw, end of scene
// with its wait for the device, present).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/PAL.h"

namespace {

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
    PAL* pal = palCreate(PAL_VERSION);
    pal->System_SetStateBool(PAL_WINDOWED, true);
    pal->System_SetStateBool(PAL_USESOUND, false);
    pal->System_SetStateInt(PAL_SCREENWIDTH, 1024);
    pal->System_SetStateInt(PAL_SCREENHEIGHT, 768);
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

}  // namespace

BENCHMARK(TexturedQuadsPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Without a display the real OpenGL context comes from SDL's offscreen driver.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
