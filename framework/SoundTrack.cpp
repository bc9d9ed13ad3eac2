#include "framework/SoundTrack.h"

#include <cmath>

#include "Norvane/Core/Geometry.h"
#include "Norvane/Engine/Audio/AudioManager.h"

namespace TIRQFramework {

namespace {

const float FadeTop = 0.999f;
const float FadeBottom = 0.001f;

int liveTracks = 0;

}  // namespace

CTrack::CTrack(const std::string& name, const host::OutputStreamPtr& stream, Norvane::CAudioManager* manager,
               int sampleRate)
    : m_name(name),
      m_manager(manager),
      m_stream(stream),
      m_sampleRate(sampleRate)
{
    ++liveTracks;
}

CTrack::~CTrack()
{
    --liveTracks;
}

int CTrack::GetLiveCount()
{
    return liveTracks;
}

void CTrack::SetVolume(float volume)
{
    m_volume = Norvane::Clamp(volume, 0.0f, 1.0f);
}

void CTrack::SetFade(float fade)
{
    m_fade = Norvane::Clamp(fade, FadeBottom, FadeTop);
}

void CTrack::SetFadeEnabled(bool enabled)
{
    m_fading = enabled;
}

void CTrack::SetFadeSpeed(float speed)
{
    m_fadeSpeed = speed >= 0.01f ? speed : 0.01f;
}

float CTrack::GetLength() const
{
    if (!m_stream || m_sampleRate <= 0)
        return 0.0f;
    return static_cast<float>(m_stream->GetLength()) / m_sampleRate;
}

float CTrack::GetPosition() const
{
    if (!m_stream || m_sampleRate <= 0)
        return 0.0f;
    return static_cast<float>(m_stream->GetPosition()) / m_sampleRate;
}

void CTrack::StepFades(float dt)
{
    const float step = m_manager->GetFadeRate() * m_fadeSpeed * dt;
    if (m_fadingIn) {
        if (m_fade < FadeTop)
            SetFade(m_fade + step);
        if (m_fade >= FadeTop)
            m_fadingIn = false;
    }
    if (m_fadingOut) {
        if (m_fade > FadeBottom)
            SetFade(m_fade - step);
        if (m_fade <= FadeBottom) {
            m_stream->Stop();
            m_stream->Reset();
            m_fadingOut = false;
        }
    }
}

void CTrack::FadeInUnlessPaused()
{
    if (!m_paused) {
        m_fadingIn = true;
        m_fadingOut = false;
    }
}

bool CTrack::StopOrFadeOut()
{
    if (m_fading) {
        m_fadingIn = false;
        m_fadingOut = true;
        return false;
    }
    m_stream->Stop();
    m_stream->Reset();
    return true;
}

void CTrack::ApplyVolumeWith(float managerVolume)
{
    // Whole hundredths: the product is rounded to a float first, so a full
    // track at full fade and volume 1 plays at 0.99.
    const float hundredths = static_cast<float>(static_cast<double>(m_volume) * m_fade * managerVolume * 100.0);
    m_stream->SetVolume(static_cast<float>(std::floor(hundredths) / 100.0));
}

void CSoundTrack::ApplyVolume()
{
    ApplyVolumeWith(m_manager->GetSoundVolume());
}

void CSoundTrack::Play(bool loop)
{
    FadeInUnlessPaused();
    if (m_stream && !(m_fading && m_stream->IsPlaying())) {
        if (!m_fading) {
            ApplyVolume();
        } else if (!m_paused) {
            SetFade(FadeBottom);
            ApplyVolume();
        }
        m_stream->Play();
    }
    m_loop = loop;
    m_paused = false;
}

void CSoundTrack::Stop()
{
    if (StopOrFadeOut())
        m_loop = false;
}

void CSoundTrack::Update(float dt)
{
    if (m_paused)
        return;
    if (m_loop) {
        // A looping sound replays itself; it runs no fade steps.
        if (!m_stream->IsPlaying())
            Play(true);
        ApplyVolume();
        return;
    }
    if (m_fading)
        StepFades(dt);
    ApplyVolume();
}

CMusicTrack::CMusicTrack(const std::string& name, const host::OutputStreamPtr& stream,
                         Norvane::CAudioManager* manager, int sampleRate)
    : CTrack(name, stream, manager, sampleRate)
{
    m_fade = FadeTop;
    m_fading = true;
}

void CMusicTrack::ApplyVolume()
{
    ApplyVolumeWith(m_manager->GetMusicVolume());
}

void CAmbientSoundTrack::ApplyVolume()
{
    ApplyVolumeWith(m_manager->GetSoundVolume());
}

void CMusicTrack::Play(const EndCallback& endCallback)
{
    m_endCallback = endCallback;
    FadeInUnlessPaused();
    if (m_stream) {
        if (m_fading && m_stream->IsPlaying()) {
            // Already audible: a fade-out turns into a fade-in from where it is.
        } else if (m_fading && m_paused) {
            m_stream->Play();  // resumes where Pause left it
        } else {
            if (m_fading)
                SetFade(FadeBottom);
            ApplyVolume();
            m_stream->SetRepeat(!m_endCallback);
            m_stream->Play();
        }
    }
    m_paused = false;
}

void CMusicTrack::Stop()
{
    m_endCallback = nullptr;
    StopOrFadeOut();
}

void CMusicTrack::Pause()
{
    if (m_paused)
        return;
    m_paused = true;
    m_stream->Stop();
}

void CMusicTrack::Update(float dt)
{
    if (m_endCallback)
        CheckEnd();
    else if (!m_stream->IsPlaying() || m_paused)
        return;
    if (m_fading)
        StepFades(dt);
    ApplyVolume();
}

// With fading, the callback comes as soon as less time remains than the
// fade rate x fade speed (the last 0.2 s by default); it starts no fade.
// A stream that ends before the length its file announced (a damaged file,
// one cut short) ends the track there.
// Without fading, it comes once the stream has stopped by itself, which is
// then rewound. Either way the callback is taken out of the track before
// it runs, so it runs once per Play.
void CMusicTrack::CheckEnd()
{
    const bool stoppedByItself = !m_stream->IsPlaying() && !m_paused;
    bool ended;
    if (m_fading) {
        const float remaining = GetLength() - GetPosition();
        ended = m_manager->GetFadeRate() * m_fadeSpeed > remaining || stoppedByItself;
    } else {
        ended = stoppedByItself;
        if (ended)
            m_stream->Reset();
    }
    if (!ended)
        return;
    EndCallback callback;
    callback.swap(m_endCallback);
    callback();
}

}  // namespace TIRQFramework
