/*
 * Decodes files through libsndfile on a descriptor that is already open. OpenSndfileSource rejects
 * files with no channels, rate or frames, and reports damage found in WAV data while still playing
 * those files. SndfileSource reads float frames. For files of more than two channels, it folds
 * each frame into stereo through weights built from each channel's speaker, taken from the file's
 * channel map or, lacking one, from the WAVE order.
 */
#include "host/AudioSndfileSource.h"

#include <sndfile.h>

#include <vector>

#include "host/AudioChannelLayout.h"
#include "host/DamageReport.h"
#include "host/WavDataCheck.h"

namespace host {

namespace {

// Top and side positions go to the nearest played speaker; any position not listed becomes
// Speaker::Unused.
Speaker SpeakerOfMapEntry(int entry)
{
    switch (entry) {
    case SF_CHANNEL_MAP_MONO:
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
    case SF_CHANNEL_MAP_TOP_CENTER:
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER: return Speaker::Centre;
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT: return Speaker::Left;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT: return Speaker::Right;
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT: return Speaker::LeftSurround;
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT: return Speaker::RightSurround;
    case SF_CHANNEL_MAP_REAR_CENTER:
    case SF_CHANNEL_MAP_TOP_REAR_CENTER: return Speaker::RearCentre;
    case SF_CHANNEL_MAP_LFE: return Speaker::Lfe;
    default: return Speaker::Unused;
    }
}

// The speaker of each channel: the file's own channel map where it has one,
// else the order WAVE files use. A channel the map leaves unnamed (past
// the channels a WAVE mask names) takes its place in that order too.
std::vector<Speaker> SpeakersOf(SNDFILE* file, int channels)
{
    std::vector<Speaker> speakers = WaveSpeakers(channels);
    // Entries start invalid, so a channel the library leaves unnamed keeps its WAVE-order speaker.
    std::vector<int> map(static_cast<std::size_t>(channels), SF_CHANNEL_MAP_INVALID);
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) !=
        SF_TRUE)
        return speakers;
    for (std::size_t channel = 0; channel < map.size(); ++channel)
        if (map[channel] != SF_CHANNEL_MAP_INVALID)
            speakers[channel] = SpeakerOfMapEntry(map[channel]);
    return speakers;
}

class SndfileSource final : public SampleSource {
public:
    SndfileSource(SNDFILE* file, const SF_INFO& info)
        : SampleSource(SampleFormat{PlayedChannelCount(info.channels), info.samplerate}, info.frames),
          file_(file),
          fileChannels_(info.channels)
    {
        // More than two channels fold into stereo by their speakers.
        if (fileChannels_ > 2)
            weights_ = DownMixWeights(SpeakersOf(file, fileChannels_), 2);
    }
    // Closing the file also closes the descriptor handed to sf_open_fd.
    ~SndfileSource() override { sf_close(file_); }

    std::size_t Read(float* out, std::size_t frameCount) override
    {
        if (weights_.empty())
            return ReadFrames(out, frameCount);
        // wide_ keeps its size between calls and only grows, so a steady frameCount allocates
        // once.
        wide_.resize(frameCount * static_cast<std::size_t>(fileChannels_));
        const std::size_t read = ReadFrames(wide_.data(), frameCount);
        const std::size_t in = static_cast<std::size_t>(fileChannels_);
        // Each row of weights_ holds one side: with six channels, left takes entries 0 to 5 and
        // right takes 6 to 11. Only the frames actually read are folded.
        for (std::size_t frame = 0; frame < read; ++frame) {
            const float* from = wide_.data() + frame * in;
            for (std::size_t side = 0; side < 2; ++side) {
                float sum = 0.0f;
                for (std::size_t channel = 0; channel < in; ++channel)
                    sum += weights_[side * in + channel] * from[channel];
                out[frame * 2 + side] = sum;
            }
        }
        return read;
    }

    // sf_seek gives the new frame or -1, so any other result counts as a refusal.
    bool Seek(std::int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) == frame; }

private:
    std::size_t ReadFrames(float* out, std::size_t frameCount)
    {
        const sf_count_t read = sf_readf_float(file_, out, static_cast<sf_count_t>(frameCount));
        // Errors, reported as negative counts, read as no frames and so end the data.
        return read > 0 ? static_cast<std::size_t>(read) : 0;
    }

    SNDFILE* file_;
    int fileChannels_;
    std::vector<float> weights_;  // empty when the file's channels play as they are
    std::vector<float> wide_;     // frames as the file holds them, before folding
};

}  // namespace

SampleSourcePtr OpenSndfileSource(int fd, const std::string& nativePath)
{
    SF_INFO info{};
    // The library owns the descriptor from here, also when it fails.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
        return nullptr;
    // A file with no frames counts as no sound, which gives the empty source OpenSampleSource
    // promises.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0) {
        sf_close(file);
        return nullptr;
    }
    // Damage is only reported: the file still plays from whatever libsndfile decodes.
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) {
        const std::string damage = WavDataDamage(nativePath);
        if (!damage.empty())
            ReportDamage(nativePath, damage);
    }
    return std::make_shared<SndfileSource>(file, info);
}

}  // namespace host
