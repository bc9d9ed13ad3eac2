#include "host/AudioVorbisSource.h"

#include <vorbis/vorbisfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/AudioChannelLayout.h"
#include "host/AudioFormatConverter.h"
#include "host/AudioOggPageMap.h"
#include "host/DamageReport.h"

namespace host {

namespace {

// One logical stream of a chained file, its frames counted both in its
// own format and in the sound's.
struct Part {
    SampleFormat format;
    std::int64_t fileStart = 0;  // where its frames begin in the file's own count
    std::int64_t outputStart = 0;
    std::int64_t outputFrames = 0;
};

// The sound plays at its first part's rate, in its channels folded to at
// most stereo.
SampleFormat SoundFormat(const std::vector<Part>& parts)
{
    const SampleFormat first = parts.front().format;
    return SampleFormat{PlayedChannelCount(first.channelCount), first.sampleRate};
}

class VorbisSource final : public SampleSource {
public:
    // Takes over the opened file; libvorbis keeps pointers into the
    // structure, so it is never copied.
    VorbisSource(std::unique_ptr<OggVorbis_File> file, std::vector<Part> parts)
        : SampleSource(SoundFormat(parts), parts.back().outputStart + parts.back().outputFrames),
          file_(std::move(file)),
          parts_(std::move(parts))
    {
        StartPart(0, 0);
    }
    ~VorbisSource() override { ov_clear(file_.get()); }

    std::size_t Read(float* out, std::size_t frameCount) override
    {
        const int channels = GetFormat().channelCount;
        std::size_t done = 0;
        int holesLeft = 8;  // damaged data: skip a few gaps, then give up
        while (done < frameCount && !ended_) {
            done += converter_.Pull(out + done * channels, frameCount - done, partInputEnded_);
            if (done == frameCount)
                break;
            if (converter_.Finished(partInputEnded_)) {
                if (!NextPart())
                    ended_ = true;
                continue;
            }
            float** pcm = nullptr;
            int link = 0;
            long read = ov_read_float(file_.get(), &pcm, 4096, &link);
            if (read == OV_HOLE && holesLeft-- > 0)
                continue;
            if (read > 0 && link == part_) {
                converter_.Push(pcm, static_cast<std::size_t>(read));
            } else if (read > 0 && link > part_ && link < static_cast<int>(parts_.size())) {
                // The next part began: finish this one first.
                Carry(link, pcm, read);
                partInputEnded_ = true;
            } else {
                endOfFile_ = true;
                partInputEnded_ = true;
            }
        }
        return done;
    }

    bool Seek(std::int64_t frame) override
    {
        const auto after = std::upper_bound(parts_.begin(), parts_.end(), frame,
                                            [](std::int64_t f, const Part& p) { return f < p.outputStart; });
        if (frame < 0 || after == parts_.begin())
            return false;
        const int part = static_cast<int>(after - parts_.begin()) - 1;
        StartPart(part, frame - parts_[part].outputStart);
        const std::int64_t fileFrame = parts_[part].fileStart + converter_.FirstInputFrame();
        ended_ = frame >= GetFrameCount() || !SeekFile(fileFrame);
        return frame == GetFrameCount() || !ended_;
    }

private:
    // libvorbisfile's exact seek may land some frames past the one asked
    // for inside a later part of a chained file, and says so; its page
    // seek lands before it, and decoding on from there reaches it exactly.
    bool SeekFile(std::int64_t frame)
    {
        OggVorbis_File* file = file_.get();
        if (ov_pcm_seek(file, frame) == 0 && ov_pcm_tell(file) == frame)
            return true;
        if (ov_pcm_seek_page(file, frame) != 0)
            return false;
        std::int64_t at = ov_pcm_tell(file);
        int holesLeft = 8;
        while (at < frame) {
            float** pcm = nullptr;
            int link = 0;
            const long read = ov_read_float(file, &pcm, static_cast<int>(std::min<std::int64_t>(frame - at, 4096)), &link);
            if (read == OV_HOLE && holesLeft-- > 0)
                continue;
            if (read <= 0)
                return false;
            at += read;
        }
        return at == frame;
    }

    void StartPart(int part, std::int64_t firstOutput)
    {
        part_ = part;
        partInputEnded_ = false;
        endOfFile_ = false;
        carried_.clear();
        converter_.Start(parts_[part].format, GetFormat(), parts_[part].outputFrames, firstOutput);
    }

    // Keeps frames of a later part, read while this one still had frames
    // to give out.
    void Carry(int link, float** pcm, long frames)
    {
        carriedLink_ = link;
        const int channels = parts_[link].format.channelCount;
        carried_.assign(static_cast<std::size_t>(channels), {});
        for (int c = 0; c < channels; ++c)
            carried_[c].assign(pcm[c], pcm[c] + frames);
    }

    // Moves on to the part the decoder has reached; false at the end.
    bool NextPart()
    {
        if (endOfFile_ || carried_.empty())
            return false;
        std::vector<std::vector<float>> carried = std::move(carried_);
        StartPart(carriedLink_, 0);
        std::vector<const float*> channels;
        for (const std::vector<float>& channel : carried)
            channels.push_back(channel.data());
        converter_.Push(channels.data(), carried.front().size());
        return true;
    }

    std::unique_ptr<OggVorbis_File> file_;
    const std::vector<Part> parts_;
    AudioFormatConverter converter_;
    int part_ = 0;
    bool partInputEnded_ = false;  // the decoder has moved past this part
    bool endOfFile_ = false;
    std::vector<std::vector<float>> carried_;
    int carriedLink_ = 0;
    bool ended_ = false;
};

// The file's usable Ogg pages, one after another, as libvorbisfile reads
// them: it never sees what lies between or after them.
struct OggPageView {
    int fd;
    OggPageMap map;
    std::int64_t at;
};

std::size_t ReadOggPageView(void* to, std::size_t size, std::size_t count, void* source)
{
    auto* view = static_cast<OggPageView*>(source);
    if (size == 0)
        return 0;
    const std::size_t done = view->map.Read(view->fd, view->at, to, size * count);
    view->at += static_cast<std::int64_t>(done);
    return done / size;
}

int SeekOggPageView(void* source, ogg_int64_t offset, int whence)
{
    auto* view = static_cast<OggPageView*>(source);
    const std::int64_t end = view->map.Size();
    const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? view->at : end;
    if (offset < -base || offset > end - base)
        return -1;
    view->at = base + offset;
    return 0;
}

int CloseOggPageView(void* source)
{
    auto* view = static_cast<OggPageView*>(source);
    const int result = ::close(view->fd);
    delete view;
    return result;
}

long TellOggPageView(void* source)
{
    return static_cast<long>(static_cast<OggPageView*>(source)->at);
}

const ov_callbacks kOggPageViewCallbacks = {ReadOggPageView, SeekOggPageView, CloseOggPageView, TellOggPageView};

// Far beyond any real sound; within them, frame counts times rates fit in
// 64 bits.
constexpr long MaxRate = 1000000;
constexpr std::int64_t MaxFrames = std::int64_t{1} << 40;

// Every part's format and length, from the headers libvorbisfile read at
// the open. Empty when a part has no usable format or length.
std::vector<Part> ReadParts(OggVorbis_File* file)
{
    std::vector<Part> parts;
    std::int64_t fileStart = 0;
    std::int64_t outputStart = 0;
    for (int link = 0; link < ov_streams(file); ++link) {
        const vorbis_info* info = ov_info(file, link);
        const ogg_int64_t frames = ov_pcm_total(file, link);
        if (info == nullptr || info->channels <= 0 || info->rate <= 0 || info->rate > MaxRate || frames < 0 ||
            frames > MaxFrames)
            return {};
        Part part{SampleFormat{info->channels, static_cast<int>(info->rate)}, fileStart, outputStart, 0};
        const int rate = parts.empty() ? part.format.sampleRate : parts.front().format.sampleRate;
        if (!CanConvertRate(part.format.sampleRate, rate))
            return {};
        part.outputFrames = ConvertedFrameCount(frames, part.format.sampleRate, rate);
        parts.push_back(part);
        fileStart += frames;
        outputStart += part.outputFrames;
    }
    return parts;
}

}  // namespace

SampleSourcePtr OpenVorbisSource(int fd, const std::string& nativePath)
{
    struct stat status {};
    const std::int64_t fileSize = ::fstat(fd, &status) == 0 ? status.st_size : 0;
    OggPageMap map = MapOggPages(fd, fileSize);
    const std::int64_t leftOut = fileSize - map.Size();
    if (map.Size() <= 0) {
        ::close(fd);
        return nullptr;
    }
    // The file is the library's from here (ov_clear closes it), unless the
    // open fails.
    auto* view = new OggPageView{fd, std::move(map), 0};
    auto file = std::make_unique<OggVorbis_File>();
    if (ov_open_callbacks(view, file.get(), nullptr, 0, kOggPageViewCallbacks) != 0) {
        CloseOggPageView(view);
        return nullptr;
    }
    std::vector<Part> parts = ReadParts(file.get());
    if (parts.empty() || parts.back().outputStart + parts.back().outputFrames <= 0) {
        ov_clear(file.get());
        return nullptr;
    }
    auto source = std::make_shared<VorbisSource>(std::move(file), std::move(parts));
    // Opening a chained file leaves the decoder at the start of its second
    // part; the sound starts at its first.
    if (!source->Seek(0))
        return nullptr;
    // Only a sound that plays has bytes left out of it; a refused file is
    // the caller's to name.
    if (leftOut > 0)
        ReportDamage(nativePath, "holds " + std::to_string(leftOut) +
                                     " bytes that are no part of its Ogg streams, left out of the sound");
    return source;
}

}  // namespace host
