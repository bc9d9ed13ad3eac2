#pragma once
// The engine's audio: the output device and every loaded sound, music and
// ambient track, found by name. Keeps the global sound and music volumes
// and the fade rate, remembers the current music and ambient track, and
// advances every track once a frame. Without a device every operation
// quietly does nothing (loads report success), while volumes and the fade
// rate are still kept. Main thread only.

#include <string>
#include <vector>

#include "framework/SoundTrack.h"
#include "host/AudioDevice.h"

namespace Norvane {

class CAudioManager
{
public:
    CAudioManager();
    // Stops tracks that do not fade, deletes every track, releases the device.
    ~CAudioManager();
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

    // Opens the default device; true when a device is open.
    bool OpenDevice();
    // The open device (none without one), for streams played outside the
    // tracks, such as a movie's sound.
    host::AudioDevicePtr GetDevice() const { return m_device; }

    bool LoadSound(const std::string& name, const std::string& file, float volume);
    bool LoadMusic(const std::string& name, const std::string& file, float volume);
    bool LoadAmbientSound(const std::string& name, const std::string& file, float volume);

    // Each deletes every track of that name.
    void UnloadSound(const std::string& name);
    void UnloadMusic(const std::string& name);
    void UnloadAmbientSound(const std::string& name);

    // The first track of that name in load order, or null.
    TIRQFramework::CSoundTrack* FindSound(const std::string& name) const;
    TIRQFramework::CMusicTrack* FindMusic(const std::string& name) const;
    TIRQFramework::CAmbientSoundTrack* FindAmbientSound(const std::string& name) const;

    bool IsSoundLoaded(const std::string& name) const;
    bool IsMusicLoaded(const std::string& name) const;
    bool IsAmbientSoundLoaded(const std::string& name) const;

    void PlaySound(const std::string& name, bool loop);
    void StopSound(const std::string& name);

    void PlayMusic(const std::string& name, bool fade);
    void PlayMusic(const std::string& name, bool fade, const TIRQFramework::CMusicTrack::EndCallback& endCallback);
    void StopMusic(const std::string& name, bool fade);
    void TerminateMusic(const std::string& name);

    void PlayAmbientSound(const std::string& name, bool fade);
    void PlayAmbientSound(const std::string& name, bool fade,
                          const TIRQFramework::CMusicTrack::EndCallback& endCallback);
    void StopAmbientSound(const std::string& name, bool fade);
    void TerminateAmbientSound(const std::string& name);

    TIRQFramework::CMusicTrack* GetCurrentMusic() const { return m_currentMusic; }
    TIRQFramework::CAmbientSoundTrack* GetCurrentAmbient() const { return m_currentAmbient; }
    std::string GetCurrentMusicName() const;
    std::string GetCurrentAmbientName() const;

    void SetSoundVolume(float volume);  // clamped to [0, 1]; tracks take it at the next Update
    void SetMusicVolume(float volume);
    float GetSoundVolume() const { return m_soundVolume; }
    float GetMusicVolume() const { return m_musicVolume; }
    void SetFadeRate(float rate);  // at least 0.01
    float GetFadeRate() const { return m_fadeRate; }

    // Advances every music, then ambient, then sound track, each list in
    // load order, playing or not.
    void Update(float dt);

private:
    template <class Track>
    void Unload(std::vector<Track*>& tracks, const std::string& name);
    template <class Track>
    void UpdateAll(const std::vector<Track*>& tracks, float dt);
    bool IsRetired(const TIRQFramework::CTrack* track) const;

    host::AudioDevicePtr m_device;
    std::vector<TIRQFramework::CSoundTrack*> m_sounds;                // owned
    std::vector<TIRQFramework::CMusicTrack*> m_musics;                // owned
    std::vector<TIRQFramework::CAmbientSoundTrack*> m_ambients;       // owned
    float m_soundVolume = 1.0f;
    float m_musicVolume = 0.8f;
    float m_fadeRate = 0.2f;
    TIRQFramework::CMusicTrack* m_currentMusic = nullptr;
    TIRQFramework::CAmbientSoundTrack* m_currentAmbient = nullptr;

    // A track unloaded while Update runs (by a music's end callback) is
    // deleted when Update has finished with it.
    bool m_updating = false;
    std::vector<TIRQFramework::CTrack*> m_retired;  // owned
};

// The running engine's audio manager; null without an engine or sound.
CAudioManager* EngineAudio();

// Plays the named sound once through the running engine's audio manager;
// nothing when there is none.
void PlayEngineSound(const std::string& name);

}  // namespace Norvane
