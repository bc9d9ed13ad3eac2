// Pixel overlap tests per second for two game objects on 256 x 256 textures
// whose frames overlap by half and whose opaque pixels never meet, turned
// against each other, on the OpenGL device. The frames are the textures'
// size, or far larger than their textures (range(0) is the frame side).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "framework/Engine.h"
#include "tests/support/SharedPal.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Norvane;

const int kSide = 256;

class BenchEngine : public TIRQFramework::CEngine
{
public:
    BenchEngine() { m_pEntityManager = new CEntityManager; }
};

// Opaque on the left half (first picture) or the right half (second).
std::string WriteHalf(const TempDir& folder, const std::string& name, bool left)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels[static_cast<size_t>(y) * kSide + x] = ((x < kSide / 2) == left) ? 0xFFFFFFFF : 0x00FFFFFF;
    const std::string path = folder.Path() + "/" + name;
    return image_files::WritePng(path, kSide, kSide, pixels) ? path : std::string();
}

void IsIntersectFullScan(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!testsupport::SharedStartedPal()) {
        state.SkipWithError("the platform layer does not start");
        return;
    }
    const int frameSide = static_cast<int>(state.range(0));
    {
        TempDir folder;
        BenchEngine engine;
        auto picture = [&](bool left) {
            const std::string path = WriteHalf(folder, left ? "left.png" : "right.png", left);
            return new CAnimation(CResourceManager::Instance()->GetTexture(path, false), 1, 0.0f, 0, 0,
                                  float(frameSide), float(frameSide));
        };
        // b's opaque right half lies over a's transparent right half.
        CGameObjectBase* a = new CGameObjectBase("a", picture(true), 0, 0, 0, 0, 1, 1);
        CGameObjectBase* b = new CGameObjectBase("b", picture(false), kSide / 2, 0, 0, 0.0001f, 1, 1);
        bool any = false;
        for (auto _ : state)
            any = any || IsIntersect(*a, *b, 0);
        if (any)
            state.SkipWithError("the frames were expected not to overlap");
        state.SetItemsProcessed(state.iterations());
        state.counters["frame pixels"] = double(frameSide) * frameSide;
    }
}

BENCHMARK(IsIntersectFullScan)->Arg(kSide)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
