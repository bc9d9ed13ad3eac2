#include "tools/sampledata/DataFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>

#include "host/FileSystem.h"
#include "platform/ParticlePreset.h"
#include "tools/sampledata/VorbisStream.h"

namespace sampledata {

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    return host::WriteFileAtomic(path.string(), text);
}

namespace {

// Any fixed number: libsndfile picks the stream's serial number at random,
// so its files differ from run to run.
const int kOggSerial = 0x53414D50;

// Mono Ogg Vorbis through the reference encoder at a fixed serial number:
// the same samples give the same bytes on every run.
bool WriteOggVorbis(const std::filesystem::path& path, const std::vector<float>& samples, int rate, float quality)
{
    std::string bytes;
    return AppendVorbisStream(bytes, 1, rate, quality, kOggSerial, static_cast<long>(samples.size()),
                              [&samples](long frame, int) { return samples[static_cast<std::size_t>(frame)]; }) &&
           WriteText(path, bytes);
}

}  // namespace

bool WriteSound(const std::filesystem::path& path, int format, const std::vector<float>& samples, int rate)
{
    if (format == (SF_FORMAT_OGG | SF_FORMAT_VORBIS))
        return WriteOggVorbis(path, samples, rate, 0.1f);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t written = sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(samples.size());
}

bool WritePreset(const std::filesystem::path& path, const palParticleSystemInfo& info)
{
    uint8_t bytes[PARTICLE_PRESET_SIZE];
    palWriteParticlePreset(info, bytes);
    return WriteText(path, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace sampledata
