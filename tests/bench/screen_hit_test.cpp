// Hit tests per second over a game screen's objects, as the play field, the
// panel and the inventory run one every frame under the mouse: n 64 x 64
// objects stacked over the tested point in rising Z, so that every one is a
// candidate that may win and gets its texel read (the worst case), on the
// OpenGL device.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "tests/support/EntityTestSupport.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/SharedPal.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Norvane;

const int kSide = 64;

// Opaque but for a transparent border of 8 pixels.
std::string WritePicture(const TempDir& folder)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool border = x < 8 || y < 8 || x >= kSide - 8 || y >= kSide - 8;
            pixels[static_cast<size_t>(y) * kSide + x] = border ? 0x00FFFFFF : 0xFFFFFFFF;
        }
    const std::string path = folder.Path() + "/object.png";
    return image_files::WritePng(path, kSide, kSide, pixels) ? path : std::string();
}

void ScreenHitTestStacked(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!testsupport::SharedStartedPal()) {
        state.SkipWithError("the platform layer does not start");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    {
        TempDir folder;
        testsupport::TestEngine engine;
        const std::string path = WritePicture(folder);
        CGameScreen* screen = new CGameScreen("bench");
        for (int i = 0; i < count; ++i) {
            auto* picture = new CAnimation(CResourceManager::Instance()->GetTexture(path, false), 1, 0.0f, 0, 0,
                                           float(kSide), float(kSide));
            picture->SetHotSpot(kSide / 2.0f, kSide / 2.0f);
            // Each a pixel further right, each higher than the one before.
            screen->RegisterGameObject(
                new CGameObject("object" + std::to_string(i), picture, 100.0f + i % 8, 100.0f, float(i), 0, 1, 1));
        }
        const std::set<std::string> ignored;
        CGameObject* hit = nullptr;
        for (auto _ : state) {
            hit = FindScreenObjectByPos(screen, palVector(110.0f, 100.0f), ignored);
            benchmark::DoNotOptimize(hit);
        }
        if (!hit || hit->GetName() != "object" + std::to_string(count - 1))
            state.SkipWithError("the topmost object was expected");
        state.SetItemsProcessed(state.iterations());
        state.counters["objects"] = count;
    }
}

BENCHMARK(ScreenHitTestStacked)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
