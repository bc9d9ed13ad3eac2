/*
 * Keeps three lists of owned tracks (sounds, music, ambient), fills them from files through the
 * host's sample sources and output streams, and reaches tracks by name with a linear search in
 * load order. Music and ambient each have one current track, which PlayAsCurrent sets and
 * StopNamed or Unload clears. Update drives every track once a frame and raises m_updating
 * meanwhile, so an Unload made from inside a track's update moves the track to m_retired instead
 * of deleting it; the snapshot walk skips retired tracks, and they are deleted once all three
 * lists are done.
 */
#include "Norvane/Engine/Audio/AudioManager.h"

#include <algorithm>

#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "framework/Engine.h"
#include "host/AudioSampleSource.h"
#include "host/DamageReport.h"

using TIRQFramework::CAmbientSoundTrack;
using TIRQFramework::CMusicTrack;
using TIRQFramework::CSoundTrack;
using TIRQFramework::CTrack;

namespace Norvane {

namespace {

// Returns the earliest match only, so with two tracks of one name loaded, Find, Play and Terminate
// all reach the first; null when none matches.
template <class Track>
Track* FindFirst(const std::vector<Track*>& tracks, const std::string& name)
{
    for (Track* track : tracks)
        if (track->GetName() == name)
            return track;
    return nullptr;
}

// Music and ambient sound alike: one track of the kind is the current one.
// The current track, which may be the same one, is stopped first: fading
// off restarts a track from the beginning, fading on lets a playing track
// fade back in.
template <class Track>
void PlayAsCurrent(Track* track, Track*& current, bool fade, const CMusicTrack::EndCallback& endCallback)
{
    // An unknown name leaves the current track, and whatever it is playing, untouched.
    if (track == nullptr)
        return;
    if (current != nullptr) {
        current->SetFadeEnabled(fade);
        current->Stop();
    }
    track->SetFadeEnabled(fade);
    track->Play(endCallback);
    current = track;
}

// Clears the current track whenever a track of that name stops, current or
// not.
template <class Track>
void StopNamed(const std::vector<Track*>& tracks, const std::string& name, bool fade, Track*& current)
{
    // Every track of that name is stopped, not just the first, so duplicates loaded under one name
    // all fall silent.
    for (Track* track : tracks) {
        if (track->GetName() != name)
            continue;
        track->SetFadeEnabled(fade);
        track->Stop();
        current = nullptr;
    }
}

// Stops without fading; the current track stays current.
void Terminate(CMusicTrack* track)
{
    if (track != nullptr) {
        track->SetFadeEnabled(false);
        track->Stop();
    }
}

// Opens the file into a new track appended to tracks. what names the kind
// of track in the log row.
template <class Track>
bool LoadTrack(CAudioManager* manager, const host::AudioDevicePtr& device, std::vector<Track*>& tracks,
               const char* what, bool streaming, const std::string& name, const std::string& file, float volume)
{
    // Without a device nothing is opened or added, yet the load reports success, so callers need
    // not tell a silent run from a working one.
    if (!device)
        return true;
    host::SampleSourcePtr source = host::OpenSampleSource(file);
    if (!source) {
        // Once a run per file, and not after the host named it with why.
        if (host::FirstReportOf(file))
            CLog::Instance().Warning(std::string("Can't load ") + what + ". " + "file" + " = " + LogPath(file));
        return false;
    }
    // Read before the stream takes the source, and handed to the track together with it.
    const int sampleRate = source->GetFormat().sampleRate;
    // Sounds are opened with streaming off, music and ambient with it on.
    host::OutputStreamPtr stream = host::OpenSound(device, source, streaming);
    if (!stream)
        return false;
    // The track is owned by the list from here on and deleted by Unload, by Update's retired pass
    // or by the destructor.
    Track* track = new Track(name, stream, manager, sampleRate);
    track->SetVolume(volume);
    tracks.push_back(track);
    return true;
}

}  // namespace

CAudioManager::CAudioManager() = default;

CAudioManager::~CAudioManager()
{
    // Sounds carry no end callback, so they are only stopped when not fading, then deleted.
    for (CSoundTrack* track : m_sounds) {
        if (!track->IsFadeEnabled())
            track->Stop();
        delete track;
    }
    for (CMusicTrack* track : m_musics) {
        // The end callback is dropped before the stop, so stopping a music or ambient track during
        // teardown hands control to no callback.
        track->DropEndCallback();
        if (!track->IsFadeEnabled())
            track->Stop();
        delete track;
    }
    for (CAmbientSoundTrack* track : m_ambients) {
        track->DropEndCallback();
        if (!track->IsFadeEnabled())
            track->Stop();
        delete track;
    }
    // Non-empty only when the manager is destroyed from inside Update, before its retired pass
    // ran.
    for (CTrack* track : m_retired)
        delete track;
    m_sounds.clear();
    m_musics.clear();
    m_ambients.clear();
    m_device.reset();
}

bool CAudioManager::OpenDevice()
{
    // The device takes no parameters here; the program asks for the
    // default device only.
    m_device = host::OpenAudioDevice();
    // A failed open leaves m_device empty, and every later load and Update then does nothing.
    return m_device != nullptr;
}

bool CAudioManager::LoadSound(const std::string& name, const std::string& file, float volume)
{
    return LoadTrack(this, m_device, m_sounds, "sound", false, name, file, volume);
}

bool CAudioManager::LoadMusic(const std::string& name, const std::string& file, float volume)
{
    return LoadTrack(this, m_device, m_musics, "music", true, name, file, volume);
}

bool CAudioManager::LoadAmbientSound(const std::string& name, const std::string& file, float volume)
{
    return LoadTrack(this, m_device, m_ambients, "ambiend sound", true, name, file, volume);
}

template <class Track>
void CAudioManager::Unload(std::vector<Track*>& tracks, const std::string& name)
{
    // Moves the tracks of that name to the end while keeping the rest in load order, so FindFirst
    // and Update order are unchanged for them. Example: names a, b, a, c with name a become b, c,
    // a, a and gone points at the third.
    auto gone = std::stable_partition(tracks.begin(), tracks.end(),
                                      [&](const Track* track) { return track->GetName() != name; });
    for (auto it = gone; it != tracks.end(); ++it) {
        CTrack* track = *it;
        // No later call may reach an unloaded track through these.
        if (track == m_currentMusic)
            m_currentMusic = nullptr;
        if (track == m_currentAmbient)
            m_currentAmbient = nullptr;
        // While Update runs, its snapshot may still hold this pointer; deleting now would leave it
        // dangling, so the track waits in m_retired, which UpdateAll checks.
        if (m_updating)
            m_retired.push_back(track);
        else
            delete track;
    }
    tracks.erase(gone, tracks.end());
}

void CAudioManager::UnloadSound(const std::string& name)
{
    Unload(m_sounds, name);
}

void CAudioManager::UnloadMusic(const std::string& name)
{
    Unload(m_musics, name);
}

void CAudioManager::UnloadAmbientSound(const std::string& name)
{
    Unload(m_ambients, name);
}

CSoundTrack* CAudioManager::FindSound(const std::string& name) const
{
    return FindFirst(m_sounds, name);
}

CMusicTrack* CAudioManager::FindMusic(const std::string& name) const
{
    return FindFirst(m_musics, name);
}

CAmbientSoundTrack* CAudioManager::FindAmbientSound(const std::string& name) const
{
    return FindFirst(m_ambients, name);
}

bool CAudioManager::IsSoundLoaded(const std::string& name) const
{
    return FindSound(name) != nullptr;
}

bool CAudioManager::IsMusicLoaded(const std::string& name) const
{
    return FindMusic(name) != nullptr;
}

bool CAudioManager::IsAmbientSoundLoaded(const std::string& name) const
{
    return FindAmbientSound(name) != nullptr;
}

void CAudioManager::PlaySound(const std::string& name, bool loop)
{
    // Plays only the first track of that name, while StopSound stops all of them.
    if (CSoundTrack* track = FindSound(name))
        track->Play(loop);
}

void CAudioManager::StopSound(const std::string& name)
{
    for (CSoundTrack* track : m_sounds)
        if (track->GetName() == name)
            track->Stop();  // fades out when fading, else stops at once and ends a loop
}

void CAudioManager::PlayMusic(const std::string& name, bool fade)
{
    // An empty callback: nothing is called when the music ends.
    PlayMusic(name, fade, CMusicTrack::EndCallback());
}

void CAudioManager::PlayMusic(const std::string& name, bool fade, const CMusicTrack::EndCallback& endCallback)
{
    PlayAsCurrent(FindMusic(name), m_currentMusic, fade, endCallback);
}

void CAudioManager::StopMusic(const std::string& name, bool fade)
{
    StopNamed(m_musics, name, fade, m_currentMusic);
}

void CAudioManager::TerminateMusic(const std::string& name)
{
    Terminate(FindMusic(name));
}

void CAudioManager::PlayAmbientSound(const std::string& name, bool fade)
{
    PlayAmbientSound(name, fade, CMusicTrack::EndCallback());
}

void CAudioManager::PlayAmbientSound(const std::string& name, bool fade,
                                     const CMusicTrack::EndCallback& endCallback)
{
    PlayAsCurrent(FindAmbientSound(name), m_currentAmbient, fade, endCallback);
}

void CAudioManager::StopAmbientSound(const std::string& name, bool fade)
{
    StopNamed(m_ambients, name, fade, m_currentAmbient);
}

void CAudioManager::TerminateAmbientSound(const std::string& name)
{
    Terminate(FindAmbientSound(name));
}

std::string CAudioManager::GetCurrentMusicName() const
{
    return m_currentMusic != nullptr ? m_currentMusic->GetName() : std::string();
}

std::string CAudioManager::GetCurrentAmbientName() const
{
    return m_currentAmbient != nullptr ? m_currentAmbient->GetName() : std::string();
}

void CAudioManager::SetSoundVolume(float volume)
{
    // Example: 1.5 becomes 1, -0.2 becomes 0.
    m_soundVolume = Clamp(volume, 0.0f, 1.0f);
}

void CAudioManager::SetMusicVolume(float volume)
{
    m_musicVolume = Clamp(volume, 0.0f, 1.0f);
}

void CAudioManager::SetFadeRate(float rate)
{
    // Raises anything below 0.01 to 0.01, so 0 and negative rates become 0.01; a NaN rate fails
    // the comparison and also becomes 0.01.
    m_fadeRate = rate >= 0.01f ? rate : 0.01f;
}

bool CAudioManager::IsRetired(const CTrack* track) const
{
    // Linear in the number of tracks retired during this Update, which is empty in most frames.
    return std::find(m_retired.begin(), m_retired.end(), track) != m_retired.end();
}

template <class Track>
void CAudioManager::UpdateAll(const std::vector<Track*>& tracks, float dt)
{
    // A music's end callback may load or unload tracks: walk a copy and
    // skip what was unloaded meanwhile.
    const std::vector<Track*> snapshot(tracks);
    // A track loaded during this walk is not in the snapshot and gets its first Update next frame.
    for (Track* track : snapshot)
        if (!IsRetired(track))
            track->Update(dt);
}

void CAudioManager::Update(float dt)
{
    if (!m_device)
        return;
    // Set for the whole of the three walks so that any Unload made meanwhile defers its deletes.
    m_updating = true;
    UpdateAll(m_musics, dt);
    UpdateAll(m_ambients, dt);
    UpdateAll(m_sounds, dt);
    m_updating = false;
    // Only after all three lists are walked is no snapshot left that could reach these tracks.
    for (CTrack* track : m_retired)
        delete track;
    m_retired.clear();
}

CAudioManager* EngineAudio()
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    // Null when no engine exists, or when the engine has no audio manager.
    return engine ? engine->GetAudioManager() : nullptr;
}

void PlayEngineSound(const std::string& name)
{
    if (CAudioManager* audio = EngineAudio())
        audio->PlaySound(name, false);
}

}  // namespace Norvane
