#include "host/AudioVorbisSource.h"

#include <vorbis/vorbisfile.h>

#include "host/FileBounds.h"
#include "host/FileSystem.h"

#include <algorithm>
#include <memory>

namespace host {

namespace {

class VorbisSource final : public SampleSource {
public:
    // Takes over the opened file; libvorbis keeps pointers into the
    // structure, so it is never copied.
    VorbisSource(std::unique_ptr<OggVorbis_File> file, SampleFormat format, std::int64_t frameCount)
        : SampleSource(format, frameCount), file_(std::move(file))
    {
    }
    ~VorbisSource() override { ov_clear(file_.get()); }

    std::size_t Read(float* out, std::size_t frameCount) override
    {
        const int channels = GetFormat().channelCount;
        std::size_t done = 0;
        int holesLeft = 8;  // damaged data: skip a few gaps, then give up
        while (done < frameCount && !ended_) {
            float** pcm = nullptr;
            int link = 0;
            long want = static_cast<long>(std::min<std::size_t>(frameCount - done, 4096));
            long read = ov_read_float(file_.get(), &pcm, static_cast<int>(want), &link);
            if (read == OV_HOLE && holesLeft-- > 0)
                continue;
            // A chained stream whose next part has other channels or
            // another rate ends here: it cannot be played as this format.
            const vorbis_info* info = read > 0 ? ov_info(file_.get(), link) : nullptr;
            if (read <= 0 || info == nullptr || info->channels != channels || info->rate != GetFormat().sampleRate) {
                ended_ = true;
                break;
            }
            for (long i = 0; i < read; ++i)
                for (int c = 0; c < channels; ++c)
                    out[(done + i) * channels + c] = pcm[c][i];
            done += static_cast<std::size_t>(read);
        }
        return done;
    }

    bool Seek(std::int64_t frame) override
    {
        ended_ = ov_pcm_seek(file_.get(), frame) != 0;
        return !ended_;
    }

private:
    std::unique_ptr<OggVorbis_File> file_;
    bool ended_ = false;
};

}  // namespace

SampleSourcePtr OpenVorbisSource(const std::string& nativePath)
{
    // The library opens the file itself: a pipe or a device never gets to it.
    if (CheckFileToRead(nativePath, kSoundFileBound) != ReadProblem::None)
        return nullptr;
    auto file = std::make_unique<OggVorbis_File>();
    if (ov_fopen(nativePath.c_str(), file.get()) != 0)
        return nullptr;
    // Opening a chained file leaves the decoder at the start of its second
    // part; the sound starts at its first.
    const vorbis_info* info = ov_info(file.get(), 0);
    ogg_int64_t frames = ov_pcm_total(file.get(), -1);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0 || frames <= 0 || ov_pcm_seek(file.get(), 0) != 0) {
        ov_clear(file.get());
        return nullptr;
    }
    SampleFormat format{info->channels, static_cast<int>(info->rate)};
    return std::make_shared<VorbisSource>(std::move(file), format, frames);
}

}  // namespace host
