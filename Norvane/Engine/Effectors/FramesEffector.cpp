#include "Norvane/Engine/Effectors/FramesEffector.h"

#include <cmath>
#include <iterator>

#include "Norvane/Engine/GameObject/GameObjectBase.h"

namespace Norvane {

namespace {

// Frame steps one update may take: a segment of a very short frame time
// cannot hold the frame callback however much time has passed.
const int kMaxStepsPerUpdate = 4096;

bool IsBackward(int mode)
{
    return (mode & 1) != 0;
}

}  // namespace

CFramesEffector::CFramesEffector() : m_currentKey(m_keys.end()) {}

CFramesEffector::~CFramesEffector() = default;

CAnimation* CFramesEffector::GetAnimation()
{
    CGameObjectBase* object = dynamic_cast<CGameObjectBase*>(GetParent());
    CAnimation* animation = object ? object->GetAnimation() : nullptr;
    if (animation && m_stepped.Get() != animation) {
        // A new picture: this effector steps it, not its own clock.
        animation->Stop();
        m_stepped = CAnimationRef(animation);
    }
    return animation;
}

void CFramesEffector::ShowModeEnd(CAnimation& animation) const
{
    animation.SetFrame(IsBackward(m_mode) ? animation.GetFrames() - 1 : 0);
}

void CFramesEffector::AttachToGameObject(CGameObjectBase* object)
{
    if (!object)
        return;
    AttachTo(object);
    if (CAnimation* animation = GetAnimation())
        ShowModeEnd(*animation);
}

void CFramesEffector::SetMode(int mode)
{
    m_mode = mode;
    m_direction = IsBackward(mode) ? -1 : 1;
    if (CAnimation* animation = GetAnimation())
        ShowModeEnd(*animation);
}

void CFramesEffector::SetKey(float time, int frame)
{
    m_keys[time] = frame;
}

int CFramesEffector::KeyFrame(KeyMap::const_iterator key, int frameCount) const
{
    // Frame numbers wrap as the animation's do, so every key can be reached.
    int frame = key->second % frameCount;
    return frame < 0 ? frame + frameCount : frame;
}

bool CFramesEffector::Play()
{
    if (m_playing)
        return true;
    CAnimation* animation = GetAnimation();
    const int frameCount = animation ? animation->GetFrames() : 0;
    if (m_keys.empty() || frameCount <= 0)
        return false;
    animation->Stop();
    if (IsBackward(m_mode)) {
        m_direction = -1;
        m_currentKey = std::prev(m_keys.end());
    } else {
        m_direction = 1;
        m_currentKey = m_keys.begin();
    }
    ShowModeEnd(*animation);
    const int df = KeyFrame(m_currentKey, frameCount) - animation->GetFrame();
    if (df != 0) {
        m_frameDuration = std::fabs(m_currentKey->first / df);
        m_frameStep = df > 0 ? 1 : -1;
    } else {
        m_frameStep = 0;
        m_frameDuration = m_currentKey->first;
        if (m_direction < 0 && m_keys.size() >= 2)
            m_frameDuration -= std::prev(m_currentKey)->first;
    }
    m_time = -1.0f;
    m_restartPending = false;
    m_playing = true;
    Go();
    return true;
}

void CFramesEffector::SetUpSegment(KeyMap::const_iterator from, KeyMap::const_iterator to, int frameCount)
{
    const int df = KeyFrame(to, frameCount) - KeyFrame(from, frameCount);
    const float dt = to->first - from->first;
    if (df != 0) {
        m_frameDuration = std::fabs(dt / df);
        m_frameStep = df > 0 ? 1 : -1;
    } else {
        m_frameDuration = std::fabs(dt);
        m_frameStep = 0;
    }
}

void CFramesEffector::StopAtEnd()
{
    Stop();
    // Stopped at an end: the next Play starts over.
    m_playing = false;
    m_stoppedThisUpdate = true;
}

void CFramesEffector::Advance(int frameCount)
{
    if (m_keys.size() < 2) {
        StopAtEnd();
        return;
    }
    const KeyMap::const_iterator from = m_currentKey;
    if (m_direction > 0)
        ++m_currentKey;
    else
        --m_currentKey;
    SetUpSegment(from, m_currentKey, frameCount);
}

void CFramesEffector::ReachEnd(int frameCount)
{
    const bool forward = m_direction > 0;
    enum { STOP, RESTART, TURN } action = STOP;
    switch (m_mode) {
    case 4: action = forward ? RESTART : STOP; break;
    case 5: action = forward ? STOP : RESTART; break;
    case 8: action = forward ? TURN : STOP; break;
    case 9: action = forward ? STOP : TURN; break;
    case 12:
    case 13: action = TURN; break;
    default: break;
    }
    if (action == STOP) {
        StopAtEnd();
    } else if (action == RESTART) {
        m_restartPending = true;
    } else {
        m_direction = -m_direction;
        Advance(frameCount);
    }
}

void CFramesEffector::Update(float dt)
{
    if (!m_playing)
        return;
    if (m_restartPending) {
        m_restartPending = false;
        m_playing = false;
        if (!Play())
            return;
    }
    m_time = m_time == -1.0f ? 0.0f : m_time + dt;
    CAnimation* animation = GetAnimation();
    const int frameCount = animation ? animation->GetFrames() : 0;
    if (frameCount <= 0)
        return;
    m_stoppedThisUpdate = false;
    for (int steps = 0; m_frameDuration <= m_time && !m_stoppedThisUpdate && !m_restartPending; ++steps) {
        if (steps == kMaxStepsPerUpdate) {
            m_time = 0.0f;
            break;
        }
        m_time -= m_frameDuration;
        animation->SetFrame(animation->GetFrame() + m_frameStep);
        if (animation->GetFrame() != KeyFrame(m_currentKey, frameCount))
            continue;
        const bool atEnd = m_direction > 0 ? std::next(m_currentKey) == m_keys.end() : m_currentKey == m_keys.begin();
        if (atEnd)
            ReachEnd(frameCount);
        else
            Advance(frameCount);
    }
}

}  // namespace Norvane
