// Frames per second of drawing a 320 x 240 video stream scaled to a 640 x 480
// bitmap, with a colour transform ("tinted") and without ("plain"), while
// the movie stands on one picture ("still") and while every frame shows a
// new one ("playing", 12 pictures looped). items_per_second is the frame rate.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "swf/Player.h"
#include "tests/swf/SwfVideoFixtures.h"

namespace {

using swfvideotest::Picture;

constexpr int kVideoW = 320, kVideoH = 240, kFrames = 12;
constexpr int kWidth = 640, kHeight = 480;

// Frame i of the timeline shows video frame i.
swftest::Bytes VideoMovie(bool tinted)
{
    std::vector<Picture> pictures;
    for (int i = 0; i < kFrames; ++i) {
        Picture p = swfvideotest::Quadrants(0xFFC86432, 0xFF3264C8, 0xFF64C832, 0xFFE0E0E0, kVideoW, kVideoH);
        for (int y = 0; y < kVideoH; ++y)
            for (int x = i * 20; x < i * 20 + 40; ++x)
                p.argb[static_cast<size_t>(y) * kVideoW + x] = 0xFF202020;
        pictures.push_back(std::move(p));
    }
    const swfvideotest::Encoded e = swfvideotest::EncodeFrames(AV_CODEC_ID_FLV1, pictures, kFrames);
    if (e.failed || e.packets.size() != kFrames)
        return {};
    swftest::MovieWriter w(kVideoW, kVideoH, 12);
    w.Add(swftest::VideoStreamTag(1, kFrames, kVideoW, kVideoH, 2, true));
    for (int i = 0; i < kFrames; ++i) {
        w.Add(swftest::VideoFrameTag(1, static_cast<uint16_t>(i), e.packets[static_cast<size_t>(i)]));
        swftest::Place p;
        p.ratio = i;
        if (i == 0) {
            p.character = 1;
            p.hasCx = tinted;
            p.cx.mr = 200;
            p.cx.ab = 40;
        } else {
            p.move = true;
        }
        w.PlaceObject2(p);
        w.ShowFrame();
    }
    return w.File();
}

void RenderVideo(benchmark::State& state)
{
    const bool tinted = state.range(0) != 0, playing = state.range(1) != 0;
    state.SetLabel(std::string(tinted ? "tinted" : "plain") + (playing ? " playing" : " still"));
    const swftest::Bytes file = VideoMovie(tinted);
    swf::Player player;
    if (file.empty() || !player.Load(file.data(), file.size())) {
        state.SkipWithError("fixture did not load");
        return;
    }
    if (!playing)
        player.StopPlay();
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        player.Advance(1.0 / player.FrameRate());
        player.Render(pixels.data(), kWidth, kHeight, kWidth * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(RenderVideo)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
