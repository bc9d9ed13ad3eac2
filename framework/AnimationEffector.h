#pragma once
// Key-frame tweening of an entity: the effector's parent (its target) gets
// position, angle, opacity and scale values interpolated between keys on
// seven numbered tracks as the effector's time moves forward or backward.

#include <unordered_map>
#include <vector>

#include "framework/Effector.h"
#include "platform/Vector.h"

namespace TIRQFramework {

struct SEffectorKey {
    float time;   // seconds from the start of the animation
    float value;
};

// One animated property of the target.
struct SEffectorTrack {
    typedef void (*Setter)(CEntity& target, float value);

    Setter setter = nullptr;
    std::vector<SEffectorKey> keys;
    // Forward: the time lies between key i and key i + 1 (-1 before the
    // first key). Reverse: between key i - 1 and key i (the key count after
    // the last key).
    int currentKey = -1;
    // Interpolate between neighbouring keys; otherwise hold each key's value.
    bool smooth = true;
    // The latest key time; a key after it is appended without a look-up.
    float latestTime = 0.0f;
    // Where the key of each time lies in keys, for the first `indexed` keys:
    // a key set again at its time is found at once whatever order keys come
    // in. It catches up at a look-up and starts over when the keys are
    // sorted.
    std::unordered_map<float, int> keyAtTime;
    size_t indexed = 0;
};

class CAnimationEffector : public CEffector
{
public:
    enum ETrack {
        TRACK_X = 1,
        TRACK_Y = 2,
        TRACK_ANGLE = 3,
        TRACK_OPACITY = 4,
        TRACK_SCALE = 5,
        TRACK_SCALE_X = 6,
        TRACK_SCALE_Y = 7,
        TRACK_COUNT = 7
    };
    enum EMode {
        MODE_REVERSE = 1,
        MODE_LOOP = 4,
        MODE_PINGPONG = 8
    };

    // Paused, without keys: nothing happens before Play or Resume.
    CAnimationEffector();
    ~CAnimationEffector() override;

    void Update(float dt) override;

    // Replaces a key of the same track at exactly that time; the duration
    // grows to the latest key time. A track number outside 1 to 7 is
    // refused with a Warning row.
    void SetKey(int track, float time, float value);
    // Rewinds to the start (to the end when playing in reverse) and runs.
    void Play();
    // Runs on from where the effector stands.
    void Resume();
    void EraseAllKeys();

    // Seeks: every track finds its key again for the new time and shows the
    // value at that time, whichever way the time moved.
    void SetCurrentTime(float time);
    float GetCurrentTime() const { return m_time; }

    bool IsSmoothMode(int track) const;
    void SetSmoothMode(int track, bool smooth);
    float GetAnimationTime() const { return m_duration; }
    void SetAnimationTime(float duration) { m_duration = duration; }
    // Takes effect at the next Play and Update.
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void SetDestroysOnEnd(bool destroys) { m_destroysOnEnd = destroys; }
    bool IsDestroysOnEnd() const { return m_destroysOnEnd; }

    // Both show the first (last) key values, move the time to the start
    // (end) and pause.
    void RewindToStart();
    void RewindToEnd();

    // The number of keys of a track; 0 for a track number outside 1 to 7.
    int GetKeyCount(int track) const;

protected:
    CEntity* GetTarget() const { return GetParent(); }
    // Sorts every track's keys and cuts what lies before time 0.
    void PrepareKeys();

private:
    SEffectorTrack* FindTrack(int track, const char* signature);
    const SEffectorTrack* FindTrack(int track, const char* signature) const;
    void UpdateForward(float dt);
    void UpdateReverse(float dt);
    // The end of a single play: final values, pause, maybe destroy.
    void FinishAt(bool atEnd);
    void WriteFirstValues();
    void WriteLastValues();
    void Seek(SEffectorTrack& track);

    SEffectorTrack m_tracks[TRACK_COUNT];
    float m_duration = 0.0f;
    float m_time = 0.0f;
    int m_mode = 2;
    bool m_destroysOnEnd = false;
};

// Position keys on tracks 1 and 2 along the cubic Bezier curve from start to
// end (note the order: start, first control point, end, second control
// point): steps + 1 keys from startTime to startTime + duration.
void MakeBezierKeys(CAnimationEffector* effector, const palVector& start, const palVector& control1,
                    const palVector& end, const palVector& control2, unsigned steps, float duration,
                    float startTime);

// The same for step counts that come from scripts: a negative count is
// refused with a Warning row, as is a missing effector.
void MakePositionKeysBySpline(CAnimationEffector* effector, const palVector& start, const palVector& control1,
                              const palVector& end, const palVector& control2, int steps, float duration,
                              float startTime);

}  // namespace TIRQFramework
