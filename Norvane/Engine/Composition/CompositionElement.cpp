/*
 * Draws one animation as a textured quad whose timing comes from an attached effector and whose
 * placement can follow a parent element. Update advances the animation, runs the effector with the
 * timeline's update flag raised, and, for a frame-synchronised animation that does not loop, picks
 * the frame from the effector's place in its life instead of from elapsed time.
 * UpdateWorldTransform caches the local and world matrices per render frame, rebuilding them only
 * when position, scale, angle, hot spot or parent changed. Render then tints the quad with the
 * opacity and the blend or animation color and draws it through the engine.
 */
#include "Norvane/Engine/Composition/CompositionElement.h"

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Engine/Entities/EntityFactory.h"
#include "Norvane/Engine/RenderContext.h"
#include "Norvane/Graphics/Animation.h"
#include "framework/Engine.h"

namespace Norvane {

namespace {

// Sets the flag for the length of a scope and puts the old value back.
class InsideUpdate
{
public:
    // Saves the old value rather than clearing it on exit, so an update nested inside another
    // leaves the flag raised for the outer one.
    InsideUpdate() : m_old(CTimelineElement::s_insideUpdate) { CTimelineElement::s_insideUpdate = true; }
    ~InsideUpdate() { CTimelineElement::s_insideUpdate = m_old; }
    InsideUpdate(const InsideUpdate&) = delete;
    InsideUpdate& operator=(const InsideUpdate&) = delete;

private:
    bool m_old;
};

}  // namespace

CCompositionElement::CCompositionElement(CAnimation* animation)
  : m_animation(TakeOrCopy(animation)), m_effector(std::make_shared<CAnimationEffectorEx>())
{
    m_effector->MarkOwnedByHolder();
    m_effector->AttachTo(this);
}

CCompositionElement::~CCompositionElement()
{
    // The effector goes before the entity part it is a child of.
    m_effector.reset();
}

void CCompositionElement::Update(float dt)
{
    CAnimation* animation = m_animation.get();
    // A looping animation keeps its own clock even with synchronisation on; only a non-looping one
    // has its frame chosen from the effector.
    const bool synchronised = m_frameSync && animation && !(animation->GetMode() & PALANIM_LOOP);
    if (m_timelineVisible && animation && !synchronised)
        animation->Update(dt);
    // The effector runs while it is neither paused (as scripts and its own
    // end leave it) nor destroyed.
    if (!m_effector->GetPausedFlag() && !m_effector->IsDestroyed()) {
        InsideUpdate inside;
        m_effector->Update(dt);
    }
    if (m_timelineVisible && synchronised)
        SynchronizeFrame();
}

void CCompositionElement::SynchronizeFrame()
{
    CAnimation& animation = *m_animation;
    const float time = m_effector->GetCurrentTime();
    // Both ends shift by the remaining delay, so during a delay the time stays at or below start
    // and the first frame shows.
    const float start = m_effector->GetLifeStart() + m_effector->GetRemainingDelay();
    const float end = m_effector->GetLifeEnd() + m_effector->GetRemainingDelay();
    const int count = animation.GetFrames();
    if (count <= 0)
        return;
    const bool reverse = (animation.GetMode() & PALANIM_REVERSE) != 0;
    const int first = reverse ? count - 1 : 0;
    const int last = reverse ? 0 : count - 1;
    // When end equals start every time falls into one of the first two branches, so the division
    // below never meets a zero span.
    if (time <= start) {
        animation.SetFrame(first);
    } else if (time >= end) {
        animation.SetFrame(last);
    } else {
        float fraction = (time - start) / (end - start);
        if (reverse)
            fraction = 1.0f - fraction;
        // Example: 10 frames, start 1, end 3, time 2 gives fraction 0.5 and frame 5; with reverse
        // set, fraction becomes 1 - 0.5 and also gives frame 5, while time 2.9 gives 9 forward and
        // 0 in reverse.
        int frame = static_cast<int>(static_cast<float>(count) * fraction);
        // Guards against float rounding that could lift count times fraction to count itself.
        if (frame > count - 1)
            frame = count - 1;
        animation.SetFrame(frame);
    }
}

void CCompositionElement::SetTime(float time)
{
    m_effector->SetCurrentTime(time);
    // The seek's values stand; the update at dt 0 applies the life window
    // and the frame for that time, also for an effector whose play ended.
    m_effector->Go();
    // Called by its qualified name, so this class's Update runs even where a derived class
    // overrides it; at dt 0 no animation time passes.
    CCompositionElement::Update(0.0f);
    m_effector->Go();
}

void CCompositionElement::ShowEndFrame(bool toEnd)
{
    CAnimation* animation = m_animation.get();
    if (!animation || animation->GetFrames() <= 0)
        return;
    const bool reverse = (animation->GetMode() & PALANIM_REVERSE) != 0;
    const int last = animation->GetFrames() - 1;
    // Example: toEnd with a forward animation shows the last frame, toEnd with a reverse one shows
    // frame 0, and the start shows the opposite.
    animation->SetFrame(toEnd != reverse ? last : 0);
}

void CCompositionElement::SetToEnd(bool toEnd)
{
    {
        InsideUpdate inside;
        if (toEnd)
            m_effector->SetToFinish();
        else
            m_effector->SetToStart();
        ShowEndFrame(toEnd);
    }
    m_effector->Go();
}

void CCompositionElement::SetBlendColor(uint32_t color)
{
    // From here on Render uses this color instead of the animation's color; nothing in this file
    // turns it off again.
    m_blendColor = color;
    m_useBlendColor = true;
}

bool CCompositionElement::IsAncestorOrSelf(const CCompositionElement* element) const
{
    // Walks from the given element up through its parents and reports whether this element is met
    // on the way.
    for (const CCompositionElement* at = element; at; at = at->GetParentElement())
        if (at == this)
            return true;
    return false;
}

void CCompositionElement::SetParentElement(CCompositionElement* parent)
{
    // Example: with A the parent of B, A.SetParentElement(B) finds A above B and is refused; a
    // null parent always passes and detaches.
    if (parent && IsAncestorOrSelf(parent)) {
        LOG_CHECK_WARNING("an element cannot become its own ancestor");
        return;
    }
    m_parentElement = CEntityRef<CCompositionElement>(parent);
    m_transformDirty = true;
}

void CCompositionElement::SetHotSpot(float x, float y)
{
    m_hotX = x;
    m_hotY = y;
    if (m_animation)
        m_animation->SetHotSpot(x, y);
    m_transformDirty = true;
}

bool CCompositionElement::UpdateWorldTransform()
{
    const CRenderContext* context = CRenderContext::GetCurrent();
    if (!context)
        return false;
    const int frame = context->GetFrame();
    // Returns true when already handled in this render frame and changed in it, so a shared parent
    // is rebuilt once per frame however many children ask.
    if (m_lastChangedFrame == frame)
        return true;

    CCompositionElement* parent = m_parentElement.Get();
    // A nonzero live id with no entity means the parent was set and has since been destroyed.
    if (!parent && m_parentElement.GetLiveId() != 0) {
        // The parent is gone: the element stands on its own from now on.
        m_parentElement.Reset();
        m_transformDirty = true;
    }
    bool parentChanged = false;
    if (parent) {
        parent->UpdateWorldTransform();
        // The parent is brought up to date first, so its world matrix is current before being
        // multiplied in below.
        parentChanged = parent->m_lastChangedFrame == frame;
    }

    const float x = GetScrXUnrotated();
    const float y = GetScrYUnrotated();
    const float scaleX = GetScrScaleX();
    const float scaleY = GetScrScaleY();
    const float angle = GetAngle();
    if (m_transformDirty || x != m_cachedX || y != m_cachedY || scaleX != m_cachedScaleX ||
        scaleY != m_cachedScaleY || angle != m_cachedAngle) {
        m_cachedX = x;
        m_cachedY = y;
        m_cachedScaleX = scaleX;
        m_cachedScaleY = scaleY;
        m_cachedAngle = angle;
        m_transformDirty = false;
        // Order: move the hot spot to the origin, scale, rotate about it, then move to the screen
        // position.
        m_local.SetIdentity();
        m_local.Translate(-m_hotX, -m_hotY);
        if (scaleX != 1.0f || scaleY != 1.0f)
            m_local.Scale(scaleX, scaleY);
        if (angle != 0.0f)
            m_local.Rotate(angle);
        m_local.Translate(x, y);
    } else {
        // Marks this frame as checked without a change, so children comparing against frame see no
        // change here.
        m_lastChangedFrame = frame - 1;
        if (!parentChanged)
            return false;
    }
    m_world = m_local;
    // The parent's world is applied after the local matrix, so the element moves with its parent's
    // position, scale and rotation.
    if (parent)
        m_world.Multiply(parent->m_world);
    m_lastChangedFrame = frame;

    if (const CAnimation* animation = m_animation.get()) {
        m_quad = animation->GetQuad();
        const float w = animation->GetWidth();
        const float h = animation->GetHeight();
        // Corners in the animation's own pixels, clockwise from the top left, before the world
        // transform.
        const float corners[4][2] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
        for (int i = 0; i < 4; ++i) {
            m_quad.v[i].x = corners[i][0];
            m_quad.v[i].y = corners[i][1];
        }
        TransformQuad(m_quad, m_world);
    }
    return true;
}

void CCompositionElement::Render()
{
    UpdateWorldTransform();
    const CAnimation* animation = m_animation.get();
    if (!animation)
        return;
    const float alpha = m_opacityFactor * GetOpacity();
    // An element below kInvisibleAlpha is not drawn, though its transform was still brought up to
    // date above.
    if (alpha < kInvisibleAlpha)
        return;
    const uint32_t base = m_useBlendColor ? m_blendColor : animation->GetColor(0);
    // Only the alpha byte is scaled. Example: base 0x80FFFFFF at alpha 0.5 gives 128 times 0.5 =
    // 64, so the color 0x40FFFFFF.
    const uint32_t alphaByte = static_cast<uint32_t>(static_cast<float>(base >> 24) * alpha);
    const uint32_t color = (alphaByte << 24) | (base & 0x00FFFFFFu);
    // The current frame's texture position, also for a frame that the
    // synchronisation chose on a stopped animation.
    const palQuad& frame = animation->GetQuad();
    m_quad.tex = frame.tex;
    m_quad.blend = frame.blend;
    for (int i = 0; i < 4; ++i) {
        m_quad.v[i].tx = frame.v[i].tx;
        m_quad.v[i].ty = frame.v[i].ty;
        m_quad.v[i].col = color;
    }
    TIRQFramework::CEngine* engine = GetEngine();
    if (PAL* pal = engine ? engine->GetPAL() : nullptr)
        pal->Gfx_RenderQuad(&m_quad);
}

CCompositionElement* CreateCompositionElement(const std::string& textureName)
{
    CCompositionElement* element = new CCompositionElement(CreateAnimationByTextureName(textureName));
    // It waits in the manager, which owns it until a sequence takes it
    // over, without being updated or drawn there.
    element->SetActive(false);
    // The base class's SetVisible is named directly, bypassing the element's own SetVisible that
    // scripts call.
    element->TIRQFramework::CEntity::SetVisible(false);
    return HandToEntityManager(element, "CreateCompositionElement");
}

}  // namespace Norvane
