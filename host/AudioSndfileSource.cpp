#include "host/AudioSndfileSource.h"

#include <sndfile.h>

#include "host/DamageReport.h"
#include "host/WavDataCheck.h"

namespace host {

namespace {

class SndfileSource final : public SampleSource {
public:
    SndfileSource(SNDFILE* file, const SF_INFO& info)
        : SampleSource(SampleFormat{info.channels, info.samplerate}, info.frames), file_(file)
    {
    }
    ~SndfileSource() override { sf_close(file_); }

    std::size_t Read(float* out, std::size_t frameCount) override
    {
        sf_count_t read = sf_readf_float(file_, out, static_cast<sf_count_t>(frameCount));
        return read > 0 ? static_cast<std::size_t>(read) : 0;
    }

    bool Seek(std::int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) == frame; }

private:
    SNDFILE* file_;
};

}  // namespace

SampleSourcePtr OpenSndfileSource(int fd, const std::string& nativePath)
{
    SF_INFO info{};
    // The library owns the descriptor from here, also when it fails.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
        return nullptr;
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0) {
        sf_close(file);
        return nullptr;
    }
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) {
        const std::string damage = WavDataDamage(nativePath);
        if (!damage.empty())
            ReportDamage(nativePath, damage);
    }
    return std::make_shared<SndfileSource>(file, info);
}

}  // namespace host
