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

// A script may unload a track while an entity lives: the stored track
// counts only while the manager still answers it for the entity's name.
template <class Track>
Track* FollowTrack(const TIRQFramework::CEntity& entity, Track* stored, const std::string& name,
                   Track* (CAudioManager::*find)(const std::string&) const)
{
    CAudioManager* audio = stored ? AudioOf(entity) : nullptr;
    return audio && (audio->*find)(name) == stored ? stored : nullptr;
}

// What both kinds of entity answer of their track, with the defaults for
// none.
bool IsFadingOf(const TIRQFramework::CTrack* track)
{
    return track ? track->IsFadeEnabled() : false;
}

float FadingRateOf(const TIRQFramework::CTrack* track)
{
    return track ? track->GetFadeSpeed() : 1.0f;
}

bool IsPlayingOf(const TIRQFramework::CTrack* track)
{
    return track ? track->GetStream()->IsPlaying() : false;
}

void SetFadingRateOf(TIRQFramework::CTrack* track, float rate)
{
    if (track)
        track->SetFadeSpeed(rate);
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

CSoundTrack* CSoundEntity::Track() const
{
    return FollowTrack(*this, m_track, m_name, &CAudioManager::FindSound);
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
    return IsFadingOf(Track());
}

void CSoundEntity::SetFadingRate(float rate)
{
    SetFadingRateOf(Track(), rate);
}

float CSoundEntity::GetFadingRate() const
{
    return FadingRateOf(Track());
}

float CSoundEntity::GetDuration() const
{
    CSoundTrack* track = Track();
    return track ? track->GetLength() : 0.0f;
}

bool CSoundEntity::IsPlaying() const
{
    return IsPlayingOf(Track());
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
    // A track that another music entity has played since is that one's now.
    CMusicTrack* track = Track();
    if (track && track->GetEntityPlayer() != 0 && track->GetEntityPlayer() != GetLiveId())
        return;
    if (track) {
        track->SetFadeEnabled(false);
        track->Stop();
    }
}

CMusicTrack* CMusicEntity::Track() const
{
    return FollowTrack(*this, m_track, m_name, &CAudioManager::FindMusic);
}

void CMusicEntity::Play(bool fading, const CMusicTrack::EndCallback& callback)
{
    if (CMusicTrack* track = Track()) {
        track->SetFadeEnabled(fading);
        track->SetEntityPlayer(GetLiveId());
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
    SetFadingRateOf(Track(), rate);
}

float CMusicEntity::GetFadingRate() const
{
    return FadingRateOf(Track());
}

bool CMusicEntity::IsFading() const
{
    return IsFadingOf(Track());
}

bool CMusicEntity::IsPlaying() const
{
    return IsPlayingOf(Track());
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
