// Opening an Ogg Vorbis sound with junk in it: the cost grows with the
// junk's length, not its square. The file sits in the page cache, so this
// is the scan's cost, not the disk's. bytes_per_second counts the whole
// file.
//  - OpenWithJunkTail: one part, then 1 to 300 MB of pseudo-random junk.
//  - OpenWithJunkBetweenParts: two parts with 16 to 96 MB of pseudo-random
//    junk between them.
//  - OpenWithFakePageHeaderTail: two parts, then 1 to 32 MB of Ogg page
//    headers whose checksums fail, each claiming a 65 KB page.
#include "host/AudioSampleSource.h"

#include "support/AudioFixtures.h"
#include "support/ChainedOgg.h"
#include "support/SoundJunk.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

using testsupport::Junk;

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

// Writes the sound's parts with the junk after the first part or after
// the last; false when a part cannot be encoded.
bool WriteSoundWithJunk(const std::string& path, int partCount, bool junkAfterFirst, Junk junk, std::int64_t megabytes)
{
    std::ofstream out(path, std::ios::binary);
    const std::string block = testsupport::MakeJunk(junk, kMegabyte);
    for (int part = 1; part <= partCount; ++part) {
        std::string bytes;
        if (!testsupport::AppendVorbisStream(bytes, ToneSpec{SoundFileType::OggVorbis, 2, 44100, 5.0, 220.0 * part, 0.5},
                                             part))
            return false;
        out << bytes;
        if (part == (junkAfterFirst ? 1 : partCount))
            for (std::int64_t i = 0; i < megabytes; ++i)
                out << block;
    }
    return static_cast<bool>(out);
}

void OpenSound(benchmark::State& state, int partCount, bool junkAfterFirst, Junk junk)
{
    TempDir dir;
    const std::string path = dir.Path() + "/theme.ogg";
    if (!WriteSoundWithJunk(path, partCount, junkAfterFirst, junk, state.range(0))) {
        state.SkipWithError("cannot write the sound file");
        return;
    }
    std::ifstream sized(path, std::ios::binary | std::ios::ate);
    const std::int64_t fileBytes = sized.tellg();
    for (auto _ : state) {
        host::SampleSourcePtr source = host::OpenSampleSource(path);
        if (!source || source->GetFrameCount() != partCount * 5 * 44100) {
            state.SkipWithError("the sound did not open whole");
            break;
        }
        benchmark::DoNotOptimize(source.get());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
}

void OpenWithJunkTail(benchmark::State& state)
{
    OpenSound(state, 1, false, Junk::Random);
}

void OpenWithJunkBetweenParts(benchmark::State& state)
{
    OpenSound(state, 2, true, Junk::Random);
}

void OpenWithFakePageHeaderTail(benchmark::State& state)
{
    OpenSound(state, 2, false, Junk::FakeOggPageHeaders);
}

}  // namespace

BENCHMARK(OpenWithJunkTail)->Arg(1)->Arg(8)->Arg(32)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWithJunkBetweenParts)->Arg(16)->Arg(32)->Arg(64)->Arg(96)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWithFakePageHeaderTail)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
