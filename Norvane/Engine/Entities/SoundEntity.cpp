#include "Norvane/Engine/Entities/SoundEntity.h"

#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Core/Script/ScriptObjectFunction.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/Entities/EntityFactory.h"
#include "framework/Engine.h"

namespace Norvane {

using TIRQFramework::CMusicTrack;
using TIRQFramework::CSoundTrack;

namespace {

// The audio manager of the engine the entity lives in, while that engine
// is the running one.
CAudioManager* AudioOf(const TIRQFramework::CEntity& entity)
{
    TIRQFramework::CEngine* engine = entity.GetEngine();
    if (!engine || engine != TIRQFramework::CEngine::Instance())
        return nullptr;
    return engine->GetAudioManager();
}

}  // namespace

// ---- Sound ----

CSoundEntity::CSoundEntity(const std::string& name) : m_name(name)
{
    SetVisible(false);
    if (CAudioManager* audio = AudioOf(*this))
        if (!name.empty())
            m_track = audio->FindSound(name);
}

CSoundEntity::~CSoundEntity()
{
    StopSound();
}

// A script may unload the sound while the entity lives: the stored track
// counts only while the manager still answers it for the name.
CSoundTrack* CSoundEntity::Track() const
{
    CAudioManager* audio = m_track ? AudioOf(*this) : nullptr;
    return audio && audio->FindSound(m_name) == m_track ? m_track : nullptr;
}

void CSoundEntity::PlaySound(bool cyclic)
{
    if (CSoundTrack* track = Track()) {
        track->Play(false);
        m_stopped = false;
        m_cyclic = cyclic;
    }
}

void CSoundEntity::StopSound()
{
    if (CSoundTrack* track = Track()) {
        track->Stop();
        m_stopped = true;
    }
}

void CSoundEntity::PauseSound()
{
    if (CSoundTrack* track = Track()) {
        if (!track->IsPaused()) {
            track->SetPaused(true);
            track->GetStream()->Stop();
        }
        m_stopped = true;
    }
}

void CSoundEntity::SetVolume(float volume)
{
    if (volume == m_volume)
        return;
    m_volume = Clamp(volume, 0.001f, 0.999f);
    if (CSoundTrack* track = Track())
        track->SetVolume(m_volume);
}

void CSoundEntity::SetFading(bool fading)
{
    if (CSoundTrack* track = Track())
        track->SetFadeEnabled(fading);
}

bool CSoundEntity::IsFading() const
{
    CSoundTrack* track = Track();
    return track ? track->IsFadeEnabled() : false;
}

void CSoundEntity::SetFadingRate(float rate)
{
    if (CSoundTrack* track = Track())
        track->SetFadeSpeed(rate);
}

float CSoundEntity::GetFadingRate() const
{
    CSoundTrack* track = Track();
    return track ? track->GetFadeSpeed() : 1.0f;
}

float CSoundEntity::GetDuration() const
{
    CSoundTrack* track = Track();
    return track ? track->GetLength() : 0.0f;
}

bool CSoundEntity::IsPlaying() const
{
    CSoundTrack* track = Track();
    return track ? track->GetStream()->IsPlaying() : false;
}

void CSoundEntity::Update(float)
{
    CSoundTrack* track = Track();
    if (track && !m_paused && !m_stopped && m_cyclic && !track->GetStream()->IsPlaying())
        track->Play(false);
}

void CSoundEntity::Stop()
{
    CSoundTrack* track = Track();
    if (track && track->GetStream()->IsPlaying()) {
        track->GetStream()->Stop();
        m_paused = true;
    }
}

void CSoundEntity::Go()
{
    CSoundTrack* track = Track();
    if (track && m_paused && !m_stopped) {
        track->Play(false);
        m_paused = false;
    }
}

// ---- Music ----

CMusicEntity::CMusicEntity(const std::string& name) : m_name(name)
{
    SetVisible(false);
    if (CAudioManager* audio = AudioOf(*this))
        if (!name.empty())
            m_track = audio->FindMusic(name);
}

CMusicEntity::~CMusicEntity()
{
    if (CMusicTrack* track = Track()) {
        track->SetFadeEnabled(false);
        track->Stop();
    }
}

CMusicTrack* CMusicEntity::Track() const
{
    CAudioManager* audio = m_track ? AudioOf(*this) : nullptr;
    return audio && audio->FindMusic(m_name) == m_track ? m_track : nullptr;
}

void CMusicEntity::Play(bool fading, const CMusicTrack::EndCallback& callback)
{
    if (CMusicTrack* track = Track()) {
        track->SetFadeEnabled(fading);
        track->Play(callback);
    }
}

void CMusicEntity::PlayMusic(bool fading)
{
    Play(fading, CMusicTrack::EndCallback());
}

void CMusicEntity::PlayMusic(bool fading, const std::string& function)
{
    Play(fading, [function] { CallScriptFunction<void>(CScriptManager::Instance(), function); });
}

void CMusicEntity::PlayMusic(bool fading, const std::string& function, const luabind::object& object)
{
    Play(fading, [object, function] { CallScriptObjectFunction(object, function); });
}

void CMusicEntity::StopMusic(bool fading)
{
    if (CMusicTrack* track = Track()) {
        track->SetFadeEnabled(fading);
        track->Stop();
    }
}

void CMusicEntity::PauseMusic()
{
    if (CMusicTrack* track = Track())
        track->Pause();
}

void CMusicEntity::SetVolume(float volume)
{
    if (CMusicTrack* track = Track())
        track->SetVolume(volume);
}

void CMusicEntity::SetFadingRate(float rate)
{
    if (CMusicTrack* track = Track())
        track->SetFadeSpeed(rate);
}

float CMusicEntity::GetFadingRate() const
{
    CMusicTrack* track = Track();
    return track ? track->GetFadeSpeed() : 1.0f;
}

bool CMusicEntity::IsFading() const
{
    CMusicTrack* track = Track();
    return track ? track->IsFadeEnabled() : false;
}

bool CMusicEntity::IsPlaying() const
{
    CMusicTrack* track = Track();
    return track ? track->GetStream()->IsPlaying() : false;
}

CSoundEntity* CreateSoundEntity(const std::string& name)
{
    return HandToEntityManager(new CSoundEntity(name), "CreateSoundEntity");
}

CMusicEntity* CreateMusicEntity(const std::string& name)
{
    return HandToEntityManager(new CMusicEntity(name), "CreateMusicEntity");
}

}  // namespace Norvane
