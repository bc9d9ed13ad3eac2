#include "framework/FlashSound.h"

#include <algorithm>
#include <memory>

#include "host/AudioSampleSource.h"

namespace TIRQFramework {

namespace {

constexpr size_t kMaxStreams = 32;
// Loops counted out in full stop at this many frames (ten minutes at 44.1 kHz).
constexpr int64_t kMaxLoopedFrames = 44100LL * 600;

// The decoded samples, played `loops` times over.
class LoopedSamples : public host::SampleSource
{
public:
    LoopedSamples(std::shared_ptr<const std::vector<int16_t>> samples, int rate, int channels, int64_t frames)
        : SampleSource(host::SampleFormat{channels, rate}, frames), m_samples(std::move(samples)),
          m_channels(channels), m_frames(static_cast<int64_t>(m_samples->size()) / channels)
    {
    }

    size_t Read(float* out, size_t frameCount) override
    {
        size_t done = 0;
        while (done < frameCount && m_position < GetFrameCount() && m_frames > 0) {
            const int64_t at = m_position % m_frames;
            const size_t run = static_cast<size_t>(
                std::min<int64_t>(static_cast<int64_t>(frameCount - done), std::min(m_frames - at, GetFrameCount() - m_position)));
            const int16_t* src = m_samples->data() + at * m_channels;
            for (size_t i = 0; i < run * static_cast<size_t>(m_channels); ++i)
                out[done * m_channels + i] = src[i] / 32768.0f;
            done += run;
            m_position += static_cast<int64_t>(run);
        }
        return done;
    }

    bool Seek(int64_t frame) override
    {
        if (frame < 0 || frame > GetFrameCount())
            return false;
        m_position = frame;
        return true;
    }

private:
    std::shared_ptr<const std::vector<int16_t>> m_samples;
    int m_channels;
    int64_t m_frames;
    int64_t m_position = 0;
};

}  // namespace

CFlashSoundSink::~CFlashSoundSink() { StopAllSounds(); }

void CFlashSoundSink::Prune()
{
    m_streams.erase(std::remove_if(m_streams.begin(), m_streams.end(),
                                   [](const auto& s) { return !s.second || !s.second->IsPlaying(); }),
                    m_streams.end());
}

void CFlashSoundSink::StartSound(uint16_t id, const swf::SoundCharacter& sound, int loops, bool noMultiple)
{
    Prune();
    if (!m_device || !sound.samples || sound.channels < 1 || sound.rate <= 0 || m_streams.size() >= kMaxStreams)
        return;
    if (noMultiple && std::any_of(m_streams.begin(), m_streams.end(), [id](const auto& s) { return s.first == id; }))
        return;
    const int64_t frames = static_cast<int64_t>(sound.samples->size()) / sound.channels;
    if (frames <= 0)
        return;
    const int64_t total = std::min<int64_t>(frames * std::max(1, loops), std::max(frames, kMaxLoopedFrames));
    auto source = std::make_shared<LoopedSamples>(sound.samples, sound.rate, sound.channels, total);
    host::OutputStreamPtr stream = host::OpenSound(m_device, source, false);
    if (!stream)
        return;
    stream->SetRepeat(false);
    stream->SetVolume(m_volume);
    stream->Play();
    m_streams.emplace_back(id, std::move(stream));
}

void CFlashSoundSink::StopSound(uint16_t id)
{
    for (auto& s : m_streams)
        if (s.first == id && s.second)
            s.second->Stop();
    Prune();
}

void CFlashSoundSink::StopAllSounds()
{
    for (auto& s : m_streams)
        if (s.second)
            s.second->Stop();
    m_streams.clear();
}

void CFlashSoundSink::SetVolume(float volume)
{
    m_volume = volume;
    for (auto& s : m_streams)
        if (s.second)
            s.second->SetVolume(volume);
}

int CFlashSoundSink::PlayingCount()
{
    Prune();
    return static_cast<int>(m_streams.size());
}

}  // namespace TIRQFramework
