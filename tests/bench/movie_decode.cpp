// Frames per second of CPU time of a 1024 x 768 Theora movie played by the
// movie entity: every update decodes one frame, converts it to ARGB and
// uploads it to the texture. The movie is a moving gradient coded at a
// usual quality; the second run keys out green and softens the edges too.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "framework/MovieEntity.h"
#include "support/MovieFiles.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"

namespace {

constexpr int kFrames = 48;

const std::string& MoviePath()
{
    static const std::string path = [] {
        testsupport::MovieSpec spec;
        spec.frameWidth = spec.picWidth = 1024;
        spec.frameHeight = spec.picHeight = 768;
        spec.picX = spec.picY = 0;
        spec.fpsNumerator = 30;
        spec.quality = 48;
        spec.frames.assign(kFrames, testsupport::MovieFrame{});
        spec.draw = [](testsupport::MoviePlanes& target) {
            const int shift = target.frameIndex * 8;
            for (int p = 0; p < 3; ++p) {
                th_img_plane& plane = target.planes[p];
                for (int y = 0; y < plane.height; ++y)
                    for (int x = 0; x < plane.width; ++x)
                        plane.data[y * plane.stride + x] =
                            static_cast<unsigned char>(p == 0 ? (x + y + shift) / 4 : 64 + (x * (p + 1) + shift) % 128);
            }
        };
        static TempDir folder;
        const std::string file = folder.Path() + "/movie.ogv";
        return testsupport::WriteMovie(file, spec) ? file : std::string();
    }();
    return path;
}

void DecodeAndUpload(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!testsupport::SharedStartedPal()) {
        state.SkipWithError("the platform layer does not start");
        return;
    }
    if (MoviePath().empty()) {
        state.SkipWithError("the movie could not be written");
        return;
    }
    int64_t frames = 0;
    {
        TIRQFramework::CMovieEntity movie;
        if (state.range(0)) {
            movie.SetAlpha(true, 1);
            movie.SetSoftEdges(true);
        }
        for (auto _ : state) {
            state.PauseTiming();
            movie.PlayMovie(MoviePath(), "");
            state.ResumeTiming();
            while (movie.IsPlaying())
                movie.Update(1.0f / 30);
            frames += kFrames;
        }
    }
    state.SetItemsProcessed(frames);
}

}  // namespace

BENCHMARK(DecodeAndUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
