#include "host/AudioSampleSource.h"

#include <sndfile.h>

namespace host {

SampleSource::SampleSource(SNDFILE* file, SampleFormat format, std::int64_t frameCount)
    : file_(file), format_(format), frameCount_(frameCount)
{
}

SampleSource::~SampleSource()
{
    sf_close(file_);
}

std::size_t SampleSource::Read(float* out, std::size_t frameCount)
{
    sf_count_t read = sf_readf_float(file_, out, static_cast<sf_count_t>(frameCount));
    return read > 0 ? static_cast<std::size_t>(read) : 0;
}

bool SampleSource::Seek(std::int64_t frame)
{
    return sf_seek(file_, frame, SEEK_SET) == frame;
}

SampleSourcePtr OpenSampleSource(const std::string& file)
{
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    if (handle == nullptr)
        return nullptr;
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0) {
        sf_close(handle);
        return nullptr;
    }
    SampleFormat format;
    format.channelCount = info.channels;
    format.sampleRate = info.samplerate;
    return SampleSourcePtr(new SampleSource(handle, format, info.frames));
}

}  // namespace host
