// Frames per second (wall clock) of a 1024 x 768 Theora movie played by the
// movie entity, every update decoding one frame, converting it to ARGB and
// uploading it to the texture, beside libtheora's own decode-only rate of
// the same file, measured in turns in the same run. The movie is a moving
// gradient coded at a usual quality; the keyed run also keys out green and
// softens the edges. The closing lines give the entity's share of the
// decoder's rate.
#include <benchmark/benchmark.h>

#include <theora/theoradec.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/MovieEntity.h"
#include "support/MovieFiles.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"

namespace {

constexpr int kFrames = 96;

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

// Every video packet of the file through libtheora, as its own examples
// decode: the file read in the entity's pieces into the Ogg framing,
// th_decode_packetin and th_decode_ycbcr_out, nothing drawn. Returns the
// frames decoded, -1 when the file does not open or a packet does not
// decode.
int DecodeOnly(const std::string& path)
{
    constexpr long kReadSize = 4096;  // as the entity reads
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return -1;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool streamStarted = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    th_info_init(&info);
    th_comment_init(&comment);
    int frames = 0;
    bool failed = false;
    for (bool atEnd = false; !atEnd && !failed;) {
        char* buffer = ogg_sync_buffer(&sync, kReadSize);
        file.read(buffer, kReadSize);
        ogg_sync_wrote(&sync, static_cast<long>(file.gcount()));
        atEnd = file.gcount() < kReadSize;
        ogg_page page;
        while (!failed && ogg_sync_pageout(&sync, &page) == 1) {
            if (!streamStarted) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                streamStarted = true;
            }
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            while (!failed && ogg_stream_packetout(&stream, &packet) == 1) {
                if (!decoder) {
                    if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                        continue;
                    decoder = th_decode_alloc(&info, setup);
                    failed = !decoder;
                    if (failed)
                        break;
                }
                ogg_int64_t granule = 0;
                th_ycbcr_buffer planes;
                // A duplicate frame (TH_DUPFRAME) repeats the last picture.
                failed = th_decode_packetin(decoder, &packet, &granule) < 0 ||
                         th_decode_ycbcr_out(decoder, planes) != 0;
                benchmark::DoNotOptimize(planes[0].data);
                frames += !failed;
            }
        }
    }
    th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    if (streamStarted)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return failed ? -1 : frames;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Each iteration decodes the file with libtheora alone, then plays it on
// the entity, so that both rates see the same load on a shared machine.
// The benchmark's time is the entity's.
void MovieEntityBesideLibtheora(benchmark::State& state)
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
    double decoderSeconds = 0, entitySeconds = 0;
    int64_t frames = 0;
    {
        TIRQFramework::CMovieEntity movie;
        if (state.range(0)) {
            movie.SetAlpha(true, 1);
            movie.SetSoftEdges(true);
        }
        for (auto _ : state) {
            const Clock::time_point decodeStart = Clock::now();
            const int decoded = DecodeOnly(MoviePath());
            const Clock::time_point decodeEnd = Clock::now();
            if (decoded != kFrames) {
                state.SkipWithError(decoded < 0 ? "libtheora failed to decode the movie"
                                                : "libtheora decoded another frame count");
                return;
            }
            const Clock::time_point playStart = Clock::now();
            if (movie.PlayMovie(MoviePath(), "") != 1) {
                state.SkipWithError("the entity does not play the movie");
                return;
            }
            // One frame due per update; the update after the last finds the
            // end.
            int updates = 0;
            while (movie.IsPlaying()) {
                movie.Update(1.0f / 30);
                ++updates;
            }
            const Clock::time_point playEnd = Clock::now();
            if (updates < kFrames) {
                state.SkipWithError("the entity ended before the movie's last frame");
                return;
            }
            decoderSeconds += Seconds(decodeStart, decodeEnd);
            entitySeconds += Seconds(playStart, playEnd);
            state.SetIterationTime(Seconds(playStart, playEnd));
            frames += kFrames;
        }
    }
    state.SetItemsProcessed(frames);
    state.counters["libtheora_fps"] = static_cast<double>(frames) / decoderSeconds;
    state.counters["entity_fps"] = static_cast<double>(frames) / entitySeconds;
    state.counters["share"] = decoderSeconds / entitySeconds;
}

// Keeps the median rates of each run for the closing lines.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.args] = run.counters;
        }
    }
    std::map<std::string, benchmark::UserCounters> medians;
};

}  // namespace

BENCHMARK(MovieEntityBesideLibtheora)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(8)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nframes per second, medians of runs that alternate libtheora and the entity\n"
                "(goal: the entity at least 0.6 of libtheora's decode-only rate)\n");
    const std::pair<const char*, const char*> runs[] = {{"0", "plain"}, {"1", "keyed, soft edges"}};
    for (const auto& run : runs) {
        const auto found = reporter.medians.find(run.first);
        if (found == reporter.medians.end())
            continue;
        benchmark::UserCounters& counters = found->second;
        std::printf("  %-18s libtheora decode only %7.1f   movie entity %7.1f   share %.2f\n", run.second,
                    counters["libtheora_fps"].value, counters["entity_fps"].value, counters["share"].value);
    }
    benchmark::Shutdown();
    return 0;
}
