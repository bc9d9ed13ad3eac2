// The audio mixer's cost: 32 playing streams mixed for 10 s of output at
// 44.1 kHz, in the device callback's block size. The streams mix mono and
// stereo sounds at four sample rates, so every one is resampled except a
// quarter. items_per_second is seconds of audio per second of CPU.
#include "host/AudioMemoryVoice.h"
#include "host/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int DeviceRate = 44100;
constexpr int AudioSeconds = 10;
constexpr std::size_t BlockFrames = 1024;

std::vector<float> Tone(int channels, int rate, double frequency)
{
    std::vector<float> samples(static_cast<std::size_t>(rate) * channels);  // one second
    for (int i = 0; i < rate; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i) * channels + c] =
                static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * frequency * i / rate));
    return samples;
}

void MixStreams(benchmark::State& state)
{
    const int streamCount = static_cast<int>(state.range(0));
    const int rates[] = {44100, 22050, 48000, 32000};
    host::AudioMixer mixer(DeviceRate);
    std::vector<std::unique_ptr<host::AudioMemoryVoice>> voices;
    for (int i = 0; i < streamCount; ++i) {
        const int channels = 1 + i % 2;
        const int rate = rates[i % 4];
        voices.push_back(std::make_unique<host::AudioMemoryVoice>(mixer, channels, rate,
                                                                  Tone(channels, rate, 220.0 + 20.0 * i)));
        voices.back()->SetRepeat(true);  // one-second sounds loop through the ten seconds
        voices.back()->SetVolume(0.03f);
        voices.back()->Play();
    }
    std::vector<float> out(2 * BlockFrames);
    const std::size_t totalFrames = static_cast<std::size_t>(DeviceRate) * AudioSeconds;
    for (auto _ : state) {
        for (std::size_t done = 0; done < totalFrames; done += BlockFrames) {
            mixer.Mix(out.data(), BlockFrames);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * AudioSeconds);
}

}  // namespace

BENCHMARK(MixStreams)->Arg(32)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
