// Opening an Ogg Vorbis sound with junk after its last page, for tails of
// 1 to 300 MB: the cost grows with the tail's length, not its square. The
// junk is a pseudo-random megabyte repeated; the file sits in the page
// cache, so this is the scan's cost, not the disk's. bytes_per_second
// counts the whole file.
#include "host/AudioSampleSource.h"

#include "support/AudioFixtures.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>

namespace {

std::string MakeJunkTailFile(std::int64_t junkMegabytes)
{
    char folder[] = "/tmp/bench_junk_tail_XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return {};
    const std::string path = std::string(folder) + "/theme.ogg";
    if (!WriteTone(path, ToneSpec{SoundFileType::OggVorbis, 2, 44100, 5.0, 440.0, 0.5}))
        return {};
    std::mt19937 random(11);
    std::string block(std::size_t{1} << 20, '\0');
    for (char& c : block)
        c = static_cast<char>(random());
    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (std::int64_t i = 0; i < junkMegabytes; ++i)
        out << block;
    return path;
}

void OpenWithJunkTail(benchmark::State& state)
{
    const std::string path = MakeJunkTailFile(state.range(0));
    if (path.empty()) {
        state.SkipWithError("cannot write the sound file");
        return;
    }
    std::ifstream sized(path, std::ios::binary | std::ios::ate);
    const std::int64_t fileBytes = sized.tellg();
    for (auto _ : state) {
        host::SampleSourcePtr source = host::OpenSampleSource(path);
        if (!source) {
            state.SkipWithError("the sound did not open");
            break;
        }
        benchmark::DoNotOptimize(source.get());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
    ::unlink(path.c_str());
    ::rmdir(path.substr(0, path.rfind('/')).c_str());
}

}  // namespace

BENCHMARK(OpenWithJunkTail)->Arg(1)->Arg(8)->Arg(32)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
