#pragma once
// Named tracks of the audio manager: one output stream each, with the
// track's own volume and a fade level that moves during fades. The manager
// creates, owns, updates and deletes every track; tracks read the
// manager's volumes and fade rate.

#include <cstdint>
#include <functional>
#include <string>

#include "host/AudioStream.h"

namespace Norvane { class CAudioManager; }

namespace TIRQFramework {

class CTrack
{
public:
    // Takes a reference to the stream; sampleRate is the source's.
    CTrack(const std::string& name, const host::OutputStreamPtr& stream, Norvane::CAudioManager* manager,
           int sampleRate);
    virtual ~CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    virtual void Update(float dt) = 0;
    // Gives the stream volume x fade x the manager volume this kind of
    // track follows, in steps of 0.01.
    virtual void ApplyVolume() = 0;

    void SetVolume(float volume);      // clamped to [0, 1]
    void SetFade(float fade);          // clamped to [0.001, 0.999]
    void SetFadeEnabled(bool enabled);
    void SetFadeSpeed(float speed);    // at least 0.01
    void SetFadingIn(bool fadingIn) { m_fadingIn = fadingIn; }
    void SetFadingOut(bool fadingOut) { m_fadingOut = fadingOut; }
    void SetPaused(bool paused) { m_paused = paused; }

    float GetVolume() const { return m_volume; }
    float GetFade() const { return m_fade; }
    bool IsFadeEnabled() const { return m_fading; }
    float GetFadeSpeed() const { return m_fadeSpeed; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsPaused() const { return m_paused; }

    const std::string& GetName() const { return m_name; }
    // Seconds, read from the stream each time: a streamed file may turn out
    // shorter than it announced once its end has been decoded.
    float GetLength() const;
    float GetPosition() const;                    // seconds
    // A new reference to the stream.
    host::OutputStreamPtr GetStream() const { return m_stream; }

    // Tracks constructed and not yet destroyed, in the whole process.
    static int GetLiveCount();

protected:
    // The fade-in and fade-out steps of one frame; a fade-out that reaches
    // the bottom stops and rewinds the stream.
    void StepFades(float dt);
    // What a play call does to the fades: an unpaused track fades in.
    void FadeInUnlessPaused();
    // What a stop call does: with fading on, the track starts fading out
    // (false); otherwise the stream stops and rewinds at once (true).
    bool StopOrFadeOut();
    void ApplyVolumeWith(float managerVolume);

    std::string m_name;
    float m_fade = 0.999f;
    float m_volume = 1.0f;
    bool m_fading = false;
    float m_fadeSpeed = 1.0f;
    Norvane::CAudioManager* m_manager;
    host::OutputStreamPtr m_stream;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_paused = false;
    int m_sampleRate;
};

// A sound effect; it may loop by playing itself again whenever it ended.
class CSoundTrack : public CTrack
{
public:
    using CTrack::CTrack;

    void Update(float dt) override;
    void ApplyVolume() override;  // follows the sound volume

    void Play(bool loop);
    void Stop();
    bool IsLooping() const { return m_loop; }

private:
    bool m_loop = false;
};

// Streamed music. It fades by default; played without an end callback it
// repeats, with one it plays once and calls it once near its end.
class CMusicTrack : public CTrack
{
public:
    using EndCallback = std::function<void()>;

    CMusicTrack(const std::string& name, const host::OutputStreamPtr& stream, Norvane::CAudioManager* manager,
                int sampleRate);

    void Update(float dt) override;
    void ApplyVolume() override;  // follows the music volume

    void Play(const EndCallback& endCallback = EndCallback());
    void Stop();
    void Pause();
    // Calls the end callback when the end has come; see the .cpp.
    void CheckEnd();

    const EndCallback& GetEndCallback() const { return m_endCallback; }
    void DropEndCallback() { m_endCallback = nullptr; }

    // The live id of the music entity that last played the track, 0 when
    // none has: several entities may name one track.
    std::uint64_t GetEntityPlayer() const { return m_entityPlayer; }
    void SetEntityPlayer(std::uint64_t liveId) { m_entityPlayer = liveId; }

private:
    EndCallback m_endCallback;
    std::uint64_t m_entityPlayer = 0;
};

// A streamed background sound: a music track that follows the sound volume.
class CAmbientSoundTrack : public CMusicTrack
{
public:
    using CMusicTrack::CMusicTrack;

    void ApplyVolume() override;
};

}  // namespace TIRQFramework
