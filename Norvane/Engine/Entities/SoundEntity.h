#pragma once
// Entities that put one named track of the audio manager into the entity
// tree, so that screens pause and resume them with their other children.
// The manager owns the tracks; an entity follows its track only while the
// manager still holds it under the entity's name.

#include <string>

#include <luabind/object.hpp>

#include "framework/Entity.h"
#include "framework/SoundTrack.h"

namespace Norvane {

class CSoundEntity : public TIRQFramework::CEntity
{
public:
    // Never drawn; without a loaded sound of that name every operation does
    // nothing.
    explicit CSoundEntity(const std::string& name);
    // Stops the sound as StopSound does.
    ~CSoundEntity() override;

    void Update(float dt) override;
    // The entity's pause interrupts only a sound that is playing.
    void Stop() override;
    void Go() override;

    void PlaySound(bool cyclic);
    void StopSound();
    void PauseSound();
    // The entity's own factor in [0.001, 0.999]; the track applies the
    // audio manager's sound volume on top of it.
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    void SetCyclic(bool cyclic) { m_cyclic = cyclic; }
    void SetFading(bool fading);
    bool IsFading() const;
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    // Seconds, at the sound's own sample rate.
    float GetDuration() const;
    bool IsPlaying() const;

private:
    TIRQFramework::CSoundTrack* Track() const;

    bool m_cyclic = false;
    bool m_paused = false;
    bool m_stopped = true;
    float m_volume = 1.0f;
    std::string m_name;
    TIRQFramework::CSoundTrack* m_track = nullptr;
};

class CMusicEntity : public TIRQFramework::CEntity
{
public:
    explicit CMusicEntity(const std::string& name);
    // Stops the music at once, without fading.
    ~CMusicEntity() override;

    // Repeats until stopped.
    void PlayMusic(bool fading);
    // Plays once and then calls the global script function of that name.
    void PlayMusic(bool fading, const std::string& function);
    // Plays once and then calls that method of the script object, which the
    // track holds until then.
    void PlayMusic(bool fading, const std::string& function, const luabind::object& object);
    void StopMusic(bool fading);
    void PauseMusic();
    void SetVolume(float volume);
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    bool IsFading() const;
    bool IsPlaying() const;

private:
    TIRQFramework::CMusicTrack* Track() const;
    void Play(bool fading, const TIRQFramework::CMusicTrack::EndCallback& callback);

    std::string m_name;
    TIRQFramework::CMusicTrack* m_track = nullptr;
};

// New registered entities; null without an entity manager.
CSoundEntity* CreateSoundEntity(const std::string& name);
CMusicEntity* CreateMusicEntity(const std::string& name);

}  // namespace Norvane
