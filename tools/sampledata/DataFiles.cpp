#include "tools/sampledata/DataFiles.h"

#include <sndfile.h>

#include <cstdint>

#include "host/FileSystem.h"
#include "platform/ParticlePreset.h"

namespace sampledata {

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    return host::WriteFileAtomic(path.string(), text);
}

bool WriteSound(const std::filesystem::path& path, int format, const std::vector<float>& samples, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    if (format == (SF_FORMAT_OGG | SF_FORMAT_VORBIS)) {
        double quality = 0.1;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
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
