// Clips that take the mouse as buttons do: those with onPress, onRelease,
// onRollOver... handlers or the matching clip events.
#include <functional>
#include <set>

#include "swf/Actions.h"
#include "swf/Button.h"
#include "swf/ClipGeometry.h"
#include "swf/MouseHit.h"
#include "swf/Player.h"

namespace swf {

namespace {
struct Transition {
    uint16_t condition;
    uint32_t event;
    const char* handler;
};
// Button transitions, as the file numbers them, to clip events and handlers.
constexpr Transition kTransitions[] = {
    {kCondIdleToOverUp, kClipRollOver, "onRollOver"},
    {kCondOverUpToIdle, kClipRollOut, "onRollOut"},
    {kCondOverUpToOverDown, kClipPress, "onPress"},
    {kCondOverDownToOverUp, kClipRelease, "onRelease"},
    {kCondOverDownToOutDown, kClipDragOut, "onDragOut"},
    {kCondOutDownToOverDown, kClipDragOver, "onDragOver"},
    {kCondOutDownToIdle, kClipReleaseOutside, "onReleaseOutside"},
};

const Transition* TransitionOf(uint16_t condition)
{
    for (const Transition& t : kTransitions)
        if (t.condition == condition)
            return &t;
    return nullptr;
}

// `enabled` set to a false value turns the mouse off for it.
bool Enabled(ActionInterpreter& in, const Value& v)
{
    const Value enabled = in.Peek(v, "enabled");
    return enabled.IsUndefined() || in.ToBool(enabled);
}

// A mask takes no mouse while it masks a clip.
bool Masking(ActionInterpreter& in, const TimelineState& clip)
{
    return clip.maskOf && MasksClip(clip, in.FindClip(clip.maskOf));
}
} // namespace

bool Player::MouseSensitive(TimelineState& clip)
{
    if (!clip.parent || Masking(*interpreter_, clip))
        return false;
    bool sensitive = false;
    if (clip.clipActions)
        for (const ClipAction& a : *clip.clipActions)
            sensitive |= (a.events & kClipButtonEvents) != 0;
    const Value self = Value::Clip(clip.id);
    for (size_t i = 0; !sensitive && i < sizeof kTransitions / sizeof kTransitions[0]; ++i)
        sensitive = interpreter_->HasHandler(self, kTransitions[i].handler);
    return sensitive && Enabled(*interpreter_, self);
}

bool Player::ClipUnderMouse(TimelineState& clip, const Matrix& toStage, const MouseHit& view)
{
    double lx = 0, ly = 0;
    if (clip.members) {
        // A hit area is never drawn: its shapes count as they are.
        const Value area = interpreter_->Peek(Value::Clip(clip.id), "hitArea");
        TimelineState* hit = area.type == Value::Type::Clip ? interpreter_->FindClip(area.clip) : nullptr;
        if (hit)
            return ToLocal(ClipToStage(*hit), view.X(), view.Y(), lx, ly) && ClipHit(*movie_, *hit, lx, ly);
    }
    return ToLocal(toStage, view.X(), view.Y(), lx, ly) && view.Shows(clip, lx, ly);
}

void Player::ShowClipState(TimelineState& clip, uint8_t state)
{
    // A clip that labels frames "_up", "_over" and "_down" shows them as
    // a button shows its states.
    const char* label = state == kButtonDown ? "_down" : state == kButtonOver ? "_over" : "_up";
    const auto& frames = clip.GetTimeline().frames;
    for (size_t f = 0; f < frames.size(); ++f)
        if (frames[f].label == label) {
            clip.playing = false;
            if (clip.GotoFrame(static_cast<int>(f), tick_))
                needsRedraw_ = true;
            return;
        }
}

void Player::ClipButtonEvent(TimelineState& clip, uint16_t condition)
{
    const Transition* t = TransitionOf(condition);
    if (!t)
        return;
    const uint64_t id = clip.id;
    if (const ClipActionList handlers = clip.clipActions)
        for (const ClipAction& a : *handlers) {
            TimelineState* c = interpreter_->FindClip(id);
            if (!c)
                return;
            if (a.events & t->event)
                interpreter_->Run(a.code, *c);
        }
    if (TimelineState* c = interpreter_->FindClip(id))
        interpreter_->CallHandler(*c, t->handler);
}

TimelineState* Player::ClipUnderMouseExcept(uint64_t skipped)
{
    double px = 0, py = 0;
    if (!root_ || !StagePoint(mouseX_, mouseY_, px, py))
        return nullptr;
    const MouseHit view(*movie_, *root_, px, py);
    // Nested clips first: the innermost clip drawn under the point wins.
    const std::function<TimelineState*(TimelineState&, const Matrix&, int)> search =
        [&](TimelineState& t, const Matrix& m, int nesting) -> TimelineState* {
        double tx = 0, ty = 0;
        if (!ToLocal(m, px, py, tx, ty))
            return nullptr;
        const std::set<uint16_t> hidden = view.Hidden(t, tx, ty);
        auto& objects = t.MutableObjects();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            DisplayObject& o = it->second;
            if (!o.sprite || !o.place.visible || o.place.clipDepth != 0 || o.sprite->id == skipped ||
                hidden.count(it->first) || view.MaskedOut(*o.sprite) || nesting + 1 >= kMaxNesting)
                continue;
            const Matrix full = m * o.place.matrix;
            if (TimelineState* inner = search(*o.sprite, full, nesting + 1))
                return inner;
            double lx = 0, ly = 0;
            if (ToLocal(full, px, py, lx, ly) && view.Shows(*o.sprite, lx, ly))
                return o.sprite.get();
        }
        return nullptr;
    };
    return root_->stagePlace.visible ? search(*root_, root_->stagePlace.matrix, 0) : nullptr;
}

bool Player::ButtonEnabled(const DisplayObject& button)
{
    return !button.script || Enabled(*interpreter_, Value::Of(button.script));
}

void Player::ButtonHandlers(const ButtonRef& ref, uint16_t condition)
{
    const Transition* t = TransitionOf(condition);
    DisplayObject* button = FindButton(ref);
    if (t && button && button->script)
        interpreter_->CallHandlerOf(Value::Of(button->script), t->handler);
}

} // namespace swf
