// Feeds arbitrary bytes as a sound file to the decoders: opens it, decodes
// it whole into an in-memory stream, mixes that, rewinds the source and
// decodes again.
#include "host/AudioMemoryVoice.h"
#include "host/AudioMixer.h"
#include "host/AudioSampleSource.h"

#include "support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TempDir scratch;
    const std::string path = scratch.Put("input", std::string(reinterpret_cast<const char*>(data), size));

    host::SampleSourcePtr source = host::OpenSampleSource(path);
    if (!source)
        return 0;
    const host::SampleFormat format = source->GetFormat();
    if (format.channelCount <= 0 || format.sampleRate <= 0 || source->GetFrameCount() <= 0)
        std::abort();

    host::AudioMixer mixer(44100);
    std::shared_ptr<host::AudioMemoryVoice> voice = host::AudioMemoryVoice::Decode(mixer, *source);
    if (voice) {
        voice->SetRepeat(true);
        voice->Play();
        std::vector<float> out(2 * 1024);
        for (int block = 0; block < 4; ++block)
            mixer.Mix(out.data(), 1024);
        for (float sample : out)
            if (!(sample >= -1.0f && sample <= 1.0f))
                std::abort();
    }

    // Rewinding, as a streamed track does when it repeats.
    if (source->Seek(0)) {
        std::vector<float> chunk(static_cast<std::size_t>(format.channelCount) * 512);
        for (int i = 0; i < 4 && source->Read(chunk.data(), 512) > 0; ++i) {
        }
    }
    return 0;
}
