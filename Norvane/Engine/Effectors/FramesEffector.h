#pragma once
// Steps the frames of a game object's animation from key to key: each key
// names the frame to reach at a time, and the frames between two keys are
// shown at an even pace. Ends stop, restart or turn back by the mode.

#include <map>

#include "Norvane/Graphics/Animation.h"
#include "framework/Effector.h"

namespace Norvane {

class CGameObjectBase;

class CFramesEffector : public TIRQFramework::CEffector
{
public:
    CFramesEffector();
    ~CFramesEffector() override;

    void Update(float dt) override;

    // Bit 1 runs backward from the last frame; the values 4, 5, 8, 9, 12 and
    // 13 choose what happens at the ends.
    virtual void SetMode(int mode);
    // The frame to reach at that time (seconds); one frame per time.
    virtual void SetKey(float time, int frame);
    // Starts from the first (or last) frame; true while running. False
    // without keys, without a game object or without frames to step.
    virtual bool Play();

    // The object's animation is stepped from now on (its own playing
    // stops); it is asked for again on every update, so a picture the
    // object replaces is never reached.
    void AttachToGameObject(CGameObjectBase* object);

    bool IsPlaying() const { return m_playing; }

private:
    typedef std::map<float, int> KeyMap;

    // The animation of the game object this is attached to, or null.
    CAnimation* GetAnimation();
    // The key's frame within the animation's frames.
    int KeyFrame(KeyMap::const_iterator key, int frameCount) const;
    void SetUpSegment(KeyMap::const_iterator from, KeyMap::const_iterator to, int frameCount);
    // At a key: on to the next one in the running direction, or stop at
    // the only key.
    void Advance(int frameCount);
    void ReachEnd(int frameCount);
    void StopAtEnd();
    void ShowModeEnd(CAnimation& animation) const;

    KeyMap m_keys;
    KeyMap::const_iterator m_currentKey;
    int m_mode = 0;
    float m_time = -1.0f;
    bool m_restartPending = false;
    float m_frameDuration = 0.0f;
    int m_direction = 1;
    int m_frameStep = 0;
    bool m_playing = false;
    bool m_stoppedThisUpdate = false;
    // The animation last stepped, to notice a replaced one.
    CAnimationRef m_stepped;
};

}  // namespace Norvane
