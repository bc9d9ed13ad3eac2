// Frames per second of CPU time of a 1024 x 768 Theora movie played by the
// movie entity: every update decodes one frame, converts it to ARGB and
// uploads it to the texture. The movie is a moving gradient coded at a
// usual quality; the second run keys out green and softens the edges too.
// Run with SDL_VIDEODRIVER=offscreen where there is no display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "framework/MovieEntity.h"
#include "platform/PAL.h"
#include "support/MovieFiles.h"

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
        const std::string file = "bench_movie_1024x768.ogv";
        return testsupport::WriteMovie(file, spec) ? file : std::string();
    }();
    return path;
}

void DecodeAndUpload(benchmark::State& state)
{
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
    if (MoviePath().empty()) {
        state.SkipWithError("the movie could not be written");
        pal->Release();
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
    pal->Release();
}

}  // namespace

BENCHMARK(DecodeAndUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
