#include "framework/AnimationEffector.h"

#include <algorithm>
#include <string>

#include "Norvane/Core/Log/Log.h"

namespace TIRQFramework {

namespace {

void SetTargetX(CEntity& target, float value) { target.SetX(value); }
void SetTargetY(CEntity& target, float value) { target.SetY(value); }
void SetTargetAngle(CEntity& target, float value) { target.SetAngle(value); }
void SetTargetOpacity(CEntity& target, float value) { target.SetOpacity(value); }
void SetTargetScale(CEntity& target, float value) { target.SetScale(value); }
void SetTargetScaleX(CEntity& target, float value) { target.SetScaleX(value); }
void SetTargetScaleY(CEntity& target, float value) { target.SetScaleY(value); }

const SEffectorTrack::Setter kSetters[CAnimationEffector::TRACK_COUNT] = {
    &SetTargetX, &SetTargetY, &SetTargetAngle, &SetTargetOpacity,
    &SetTargetScale, &SetTargetScaleX, &SetTargetScaleY,
};

// The value at time on the straight line through the two keys.
float Interpolate(const SEffectorKey& from, const SEffectorKey& to, float time)
{
    if (to.time == from.time)
        return to.value;
    return from.value + (to.value - from.value) * (time - from.time) / (to.time - from.time);
}

bool KeyOrder(const SEffectorKey& a, const SEffectorKey& b)
{
    if (a.time != b.time)
        return a.time < b.time;
    return a.value > b.value;
}

// Cuts the keys of a sorted track that lie before time 0; a key between
// takes the value at time 0.
void CutBeforeStart(std::vector<SEffectorKey>& keys)
{
    if (keys.front().time >= 0.0f)
        return;
    std::vector<SEffectorKey>::iterator first =
        std::find_if(keys.begin(), keys.end(), [](const SEffectorKey& key) { return key.time >= 0.0f; });
    if (first == keys.end())
        return;  // every key lies before the start: kept as they are
    if (first->time > 0.0f) {
        --first;
        *first = SEffectorKey{0.0f, Interpolate(*first, *(first + 1), 0.0f)};
    }
    keys.erase(keys.begin(), first);
}

// The track's key at exactly that time, or null.
SEffectorKey* FindKey(SEffectorTrack& track, float time)
{
    for (; track.indexed < track.keys.size(); ++track.indexed)
        track.keyAtTime[track.keys[track.indexed].time] = static_cast<int>(track.indexed);
    std::unordered_map<float, int>::const_iterator found = track.keyAtTime.find(time);
    return found == track.keyAtTime.end() ? nullptr : &track.keys[found->second];
}

}  // namespace

CAnimationEffector::CAnimationEffector()
{
    for (int i = 0; i < TRACK_COUNT; ++i)
        m_tracks[i].setter = kSetters[i];
    SetPausedFlag(true);
}

CAnimationEffector::~CAnimationEffector()
{
    EraseAllKeys();
}

SEffectorTrack* CAnimationEffector::FindTrack(int track, const char* signature)
{
    return const_cast<SEffectorTrack*>(static_cast<const CAnimationEffector*>(this)->FindTrack(track, signature));
}

const SEffectorTrack* CAnimationEffector::FindTrack(int track, const char* signature) const
{
    if (track >= 1 && track <= TRACK_COUNT)
        return &m_tracks[track - 1];
    if (signature)
        LogCheckWarning(__FILE__, __LINE__, signature, "Track " + std::to_string(track) + " does not exist");
    return nullptr;
}

int CAnimationEffector::GetKeyCount(int track) const
{
    const SEffectorTrack* found = FindTrack(track, nullptr);
    return found ? static_cast<int>(found->keys.size()) : 0;
}

void CAnimationEffector::SetKey(int track, float time, float value)
{
    SEffectorTrack* found = FindTrack(track, __PRETTY_FUNCTION__);
    if (!found)
        return;
    std::vector<SEffectorKey>& keys = found->keys;
    // Keys made in time order (a curve's thousands of steps) only append.
    SEffectorKey* same = nullptr;
    if (keys.empty() || time > found->latestTime)
        found->latestTime = time;
    else
        same = FindKey(*found, time);
    if (same)
        same->value = value;
    else
        keys.push_back(SEffectorKey{time, value});
    if (time > m_duration)
        m_duration = time;
}

bool CAnimationEffector::IsSmoothMode(int track) const
{
    const SEffectorTrack* found = FindTrack(track, __PRETTY_FUNCTION__);
    return found ? found->smooth : false;
}

void CAnimationEffector::SetSmoothMode(int track, bool smooth)
{
    if (SEffectorTrack* found = FindTrack(track, __PRETTY_FUNCTION__))
        found->smooth = smooth;
}

void CAnimationEffector::EraseAllKeys()
{
    for (SEffectorTrack& track : m_tracks) {
        track.keys.clear();
        track.keyAtTime.clear();
        track.indexed = 0;
        track.currentKey = -1;
    }
}

void CAnimationEffector::PrepareKeys()
{
    for (SEffectorTrack& track : m_tracks) {
        std::vector<SEffectorKey>& keys = track.keys;
        if (keys.empty() || (std::is_sorted(keys.begin(), keys.end(), KeyOrder) && keys.front().time >= 0.0f))
            continue;
        std::sort(keys.begin(), keys.end(), KeyOrder);
        CutBeforeStart(keys);
        track.keyAtTime.clear();
        track.indexed = 0;
    }
}

void CAnimationEffector::WriteFirstValues()
{
    CEntity* target = GetTarget();
    for (SEffectorTrack& track : m_tracks)
        if (target && !track.keys.empty())
            track.setter(*target, track.keys.front().value);
}

void CAnimationEffector::WriteLastValues()
{
    CEntity* target = GetTarget();
    for (SEffectorTrack& track : m_tracks)
        if (target && !track.keys.empty())
            track.setter(*target, track.keys.back().value);
}

void CAnimationEffector::RewindToStart()
{
    for (SEffectorTrack& track : m_tracks)
        track.currentKey = -1;
    WriteFirstValues();
    m_time = 0.0f;
    Stop();
}

void CAnimationEffector::RewindToEnd()
{
    for (SEffectorTrack& track : m_tracks)
        track.currentKey = static_cast<int>(track.keys.size());
    WriteLastValues();
    m_time = m_duration;
    Stop();
}

void CAnimationEffector::Play()
{
    if (!GetTarget())
        return;
    PrepareKeys();
    if (m_mode & MODE_REVERSE)
        RewindToEnd();
    else
        RewindToStart();
    Go();
}

void CAnimationEffector::Resume()
{
    if (!GetTarget())
        return;
    PrepareKeys();
    Go();
}

void CAnimationEffector::SetCurrentTime(float time)
{
    m_time = time;
    if (!GetTarget())
        return;
    PrepareKeys();
    for (SEffectorTrack& track : m_tracks)
        if (!track.keys.empty())
            Seek(track);
}

// Puts the track's index where the updates of the current direction would
// have left it at this time and shows the value at this time.
void CAnimationEffector::Seek(SEffectorTrack& track)
{
    const std::vector<SEffectorKey>& keys = track.keys;
    const int count = static_cast<int>(keys.size());
    CEntity& target = *GetTarget();
    if (!(m_mode & MODE_REVERSE)) {
        // The last key at or before the time.
        int i = -1;
        while (i + 1 < count && keys[i + 1].time <= m_time)
            ++i;
        track.currentKey = i;
        if (i < 0)
            track.setter(target, keys.front().value);
        else if (i == count - 1 || !track.smooth)
            track.setter(target, keys[i].value);
        else
            track.setter(target, Interpolate(keys[i], keys[i + 1], m_time));
    } else {
        // The first key at or after the time.
        int i = count;
        while (i - 1 >= 0 && keys[i - 1].time >= m_time)
            --i;
        track.currentKey = i;
        if (i == count)
            track.setter(target, keys.back().value);
        else if (i == 0 || !track.smooth)
            track.setter(target, keys[i].value);
        else
            track.setter(target, Interpolate(keys[i - 1], keys[i], m_time));
    }
}

void CAnimationEffector::Update(float dt)
{
    if (!GetTarget())
        return;
    if (m_mode & MODE_REVERSE)
        UpdateReverse(dt);
    else
        UpdateForward(dt);
}

void CAnimationEffector::FinishAt(bool atEnd)
{
    if (atEnd) {
        WriteLastValues();
        m_time = m_duration;
    } else {
        WriteFirstValues();
        m_time = 0.0f;
    }
    Stop();
    if (m_destroysOnEnd)
        Destroy();
}

void CAnimationEffector::UpdateForward(float dt)
{
    m_time += dt;
    if (m_time > m_duration) {
        if (m_mode & MODE_PINGPONG) {
            m_mode = MODE_PINGPONG | MODE_REVERSE;
            RewindToEnd();
            Go();
        } else if (m_mode & MODE_LOOP) {
            RewindToStart();
            Go();
        } else {
            FinishAt(true);
        }
        return;
    }
    CEntity& target = *GetTarget();
    for (SEffectorTrack& track : m_tracks)
        if (track.currentKey == -1 && !track.keys.empty() && track.keys.front().time <= m_time)
            track.currentKey = 0;
    for (SEffectorTrack& track : m_tracks) {
        const int i = track.currentKey;
        const int count = static_cast<int>(track.keys.size());
        if (i < 0 || i >= count - 1)
            continue;
        const SEffectorKey& key = track.keys[i];
        const SEffectorKey& next = track.keys[i + 1];
        track.setter(target, track.smooth ? Interpolate(key, next, m_time) : key.value);
        if (next.time <= m_time) {
            track.currentKey = i + 1;
            track.setter(target, next.value);
        }
    }
}

void CAnimationEffector::UpdateReverse(float dt)
{
    m_time -= dt;
    if (m_time < 0.0f) {
        if (m_mode & MODE_PINGPONG) {
            m_mode = MODE_PINGPONG;
            RewindToStart();
            Go();
        } else if (m_mode & MODE_LOOP) {
            RewindToEnd();
            Go();
        } else {
            FinishAt(false);
        }
        return;
    }
    CEntity& target = *GetTarget();
    for (SEffectorTrack& track : m_tracks) {
        const int count = static_cast<int>(track.keys.size());
        if (count > 0 && track.currentKey == count && track.keys.back().time >= m_time)
            track.currentKey = count - 1;
    }
    for (SEffectorTrack& track : m_tracks) {
        const int i = track.currentKey;
        const int count = static_cast<int>(track.keys.size());
        if (i <= 0 || i >= count)
            continue;
        const SEffectorKey& key = track.keys[i];
        const SEffectorKey& previous = track.keys[i - 1];
        track.setter(target, track.smooth ? Interpolate(previous, key, m_time) : key.value);
        if (previous.time >= m_time) {
            track.currentKey = i - 1;
            track.setter(target, previous.value);
        }
    }
}

void MakeBezierKeys(CAnimationEffector* effector, const palVector& start, const palVector& control1,
                    const palVector& end, const palVector& control2, unsigned steps, float duration,
                    float startTime)
{
    const float step = 1.0f / static_cast<float>(steps);
    float t = 0.0f;
    for (unsigned long long n = 0; n <= steps; ++n) {
        const float u = 1.0f - t;
        const float b0 = u * u * u;
        const float b1 = 3.0f * t * u * u;
        const float b2 = 3.0f * t * t * u;
        const float b3 = t * t * t;
        const float x = b0 * start.x + b1 * control1.x + b2 * control2.x + b3 * end.x;
        const float y = b0 * start.y + b1 * control1.y + b2 * control2.y + b3 * end.y;
        const float time = t * duration + startTime;
        effector->SetKey(CAnimationEffector::TRACK_X, time, x);
        effector->SetKey(CAnimationEffector::TRACK_Y, time, y);
        t += step;
    }
}

void MakePositionKeysBySpline(CAnimationEffector* effector, const palVector& start, const palVector& control1,
                              const palVector& end, const palVector& control2, int steps, float duration,
                              float startTime)
{
    if (!effector) {
        LOG_CHECK_WARNING("No effector");
        return;
    }
    if (steps < 0) {
        LOG_CHECK_WARNING("A negative step count (" + std::to_string(steps) + ") is refused");
        return;
    }
    MakeBezierKeys(effector, start, control1, end, control2, static_cast<unsigned>(steps), duration, startTime);
}

}  // namespace TIRQFramework
