// Textures per second through the resource cache: 200 pictures of 512 x 512,
// half PNG and half JPEG, requested by name (file test, decoding, upload to
// the OpenGL device) and freed again when their last pointers go.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Norvane/Core/Resources/ResourceManager.h"
#include "platform/PAL.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"

namespace {

using Norvane::CResourceManager;

const int kSide = 512;
const int kTextures = 200;

// Smooth shapes with a little noise, so the files compress like pictures.
std::vector<uint32_t> Picture(int seed)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
    std::srand(seed);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t r = (x + seed * 7) & 0xFF, g = (y + seed * 3) & 0xFF, b = ((x ^ y) + seed) & 0xFF;
            const uint32_t noise = static_cast<uint32_t>(std::rand() & 7);
            pixels[static_cast<size_t>(y) * kSide + x] = 0xFF000000 | (r + noise) << 16 | g << 8 | b;
        }
    return pixels;
}

void TexturesThroughTheCache(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PAL* pal = palCreate(PAL_VERSION);
    pal->System_SetStateBool(PAL_WINDOWED, true);
    pal->System_SetStateBool(PAL_USESOUND, false);
    pal->System_SetStateInt(PAL_SCREENWIDTH, 64);
    pal->System_SetStateInt(PAL_SCREENHEIGHT, 48);
    if (!pal->System_Initiate()) {
        state.SkipWithError(pal->System_GetErrorMessage());
        pal->Release();
        return;
    }
    TempDir folder;
    std::vector<std::string> names;
    for (int i = 0; i < kTextures; ++i) {
        const bool png = i % 2 == 0;
        const std::string path = folder.Path() + "/Tex" + std::to_string(i) + (png ? ".png" : ".jpg");
        const std::vector<uint32_t> pixels = Picture(i);
        const bool written = png ? image_files::WritePng(path, kSide, kSide, pixels)
                                 : image_files::WriteJpeg(path, kSide, kSide, pixels);
        if (!written) {
            state.SkipWithError("cannot write the pictures");
            pal->Release();
            return;
        }
        names.push_back(path);
    }

    {
        CResourceManager cache;
        std::vector<CResourceManager::TexturePointer> held;
        held.reserve(names.size());
        for (auto _ : state) {
            for (const std::string& name : names)
                held.push_back(cache.GetTexture(name));
            if (held.back().GetValue() == 0)
                state.SkipWithError("a texture did not load");
            held.clear();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTextures);
    pal->Release();
}
BENCHMARK(TexturesThroughTheCache)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
