// The player's side of scripts and buttons: running frame and clip actions,
// and turning the mouse into button state changes.
#include <algorithm>
#include <cmath>
#include <functional>

#include "swf/Actions.h"
#include "swf/AllocationSeam.h"
#include "swf/Button.h"
#include "swf/ClipGeometry.h"
#include "swf/LogRow.h"
#include "swf/MouseHit.h"
#include "swf/Player.h"
#include "swf/Sound.h"
#include "swf/script/Limits.h"

namespace swf {

namespace {
// Passes over newly entered frames per step; a frame that keeps jumping to
// another frame's jump cannot hold the player.
constexpr int kMaxScriptPasses = 8;

// Maps a clip event bit to the name of the script-assigned handler that runClip calls after the
// clip's own handlers. Construct, initialize and any other event get null, so only these five
// events reach a handler a script assigned.
const char* HandlerName(uint32_t event)
{
    switch (event) {
    case kClipLoad: return "onLoad";
    case kClipEnterFrame: return "onEnterFrame";
    case kClipMouseMove: return "onMouseMove";
    case kClipMouseDown: return "onMouseDown";
    case kClipMouseUp: return "onMouseUp";
    default: return nullptr;
    }
}
} // namespace

// The interpreter's view of the player. It reads and writes the player's fields directly (root,
// play state, tick, mouse, drag, sounds), so a script's call changes player state at once. The
// constructor makes one host, and ResetScripts hands that same host to every new interpreter.
class Player::ScriptHost : public ActionHost {
public:
    explicit ScriptHost(Player& player) : player_(player) {}

    TimelineState* Root() override { return player_.root_.get(); }
    // The pointers point into leaving_ and stay valid only until DropLeaving empties it at the end
    // of RunScripts.
    std::vector<TimelineState*> Leaving() override
    {
        std::vector<TimelineState*> clips;
        for (const auto& clip : player_.leaving_)
            clips.push_back(clip.get());
        return clips;
    }
    // Points the budget's unloading at the kept clip with this id, or at null when none matches;
    // with duplicate ids the last one wins. Without a budget (no movie) nothing changes.
    void OpenLeaving(uint64_t id) override
    {
        if (!player_.budget_)
            return;
        player_.budget_->unloading = nullptr;
        for (const auto& clip : player_.leaving_)
            if (clip->id == id)
                player_.budget_->unloading = clip.get();
    }
    // With no movie loaded, scripts are told version 10.
    int MovieVersion() const override { return player_.movie_ ? player_.movie_->Version() : 10; }
    bool IsPlaying(const TimelineState& clip) const override
    {
        // The main timeline's play state is the player's playing_, not its own flag; process picks
        // the flag for sounds the same way.
        return &clip == player_.root_.get() ? player_.playing_ : clip.playing;
    }
    void SetPlaying(TimelineState& clip, bool playing) override
    {
        if (&clip == player_.root_.get()) {
            player_.playing_ = playing;
            // While the first frame has not passed, this records that scripts chose the root's
            // play state, so a later Play does not override it. Nothing here clears it.
            player_.firstFramePlayState_ |= player_.firstFrame_;
        } else
            clip.playing = playing;
    }
    void GotoFrame(TimelineState& clip, int frame) override
    {
        // A redraw is asked for only when the clip reports that its frame changed.
        if (clip.GotoFrame(frame, player_.tick_))
            player_.needsRedraw_ = true;
    }
    void Changed() override { player_.needsRedraw_ = true; }
    void FsCommand(const std::string& command, const std::string& args) override
    {
        // The handler is called only when one is set and the bound admits another row. Calls past
        // the bound are counted there and reported by TellLeftOut.
        if (player_.fsCommand_ && player_.fsCommandRows_.Admit())
            player_.fsCommand_(command, args);
    }
    void Log(const std::string& line) override
    {
        if (player_.log_)
            player_.log_(line);
    }
    void Trace(const std::string& text) override
    {
        if (player_.trace_ && player_.traceRows_.Admit())
            player_.trace_(CutLogRow(text));
    }
    uint64_t CurrentTick() const override { return player_.tick_; }
    bool MousePoint(double& x, double& y) const override
    {
        return player_.StagePoint(player_.mouseX_, player_.mouseY_, x, y);
    }
    // The topmost clip under the mouse, leaving out the dragged clip and everything inside it.
    TimelineState* DropTarget(uint64_t dragged) override { return player_.ClipUnderMouseExcept(dragged); }
    int CallDepthLimit() const override
    {
        // The movie's own depth limit is used when it is positive. Zero, a negative value or no
        // movie falls back to kDefaultCallDepth.
        const int set = player_.movie_ ? player_.movie_->ScriptDepthLimit() : 0;
        return set > 0 ? set : kDefaultCallDepth;
    }
    double StepTimeLimit() const override { return player_.ScriptTimeLimit(); }
    // Starting a drag resets all drag state, so any earlier drag ends. FollowMouse runs at once:
    // the clip moves to the mouse, or the drag is dropped if the clip cannot be placed.
    void StartDrag(uint64_t clip, bool lockCenter, bool constrain, double left, double top, double right,
                   double bottom) override
    {
        Drag& d = player_.drag_;
        d = Drag();
        d.clip = clip;
        d.lockCenter = lockCenter;
        d.constrain = constrain;
        // Pixels to twips; a bound that is no number counts as 0.
        const auto twips = [](double px) {
            // Example: 12.3 px becomes 246 twips. The value is clamped to ±1e8 before the int32
            // cast so huge bounds cannot overflow; NaN or infinity gives 0.
            return std::isfinite(px) ? static_cast<int32_t>(std::max(-1e8, std::min(1e8, px * 20))) : 0;
        };
        const int32_t l = twips(left), r = twips(right), t = twips(top), b = twips(bottom);
        // Bounds are sorted so the box stays valid when given reversed. Example: left 100, right
        // 10 gives x from 200 to 2000 twips.
        d.box = Rect{std::min(l, r), std::max(l, r), std::min(t, b), std::max(t, b)};
        player_.FollowMouse();
    }
    // With clip 0, FollowMouse and MouseMove leave every clip where it is.
    void StopDrag() override { player_.drag_ = Drag(); }
    // Milliseconds, from the seconds played since the movie was loaded.
    double Timer() const override { return player_.elapsed_ * 1000; }
    void StopSounds() override
    {
        // The count rises even without a sink; it is read back through StopAllCount.
        ++stopAll_;
        if (player_.sounds_)
            player_.sounds_->StopAllSounds();
    }
    uint64_t StopAllCount() const override { return stopAll_; }
    uint16_t ExportedSound(const std::string& name, double& seconds) override
    {
        return player_.ExportedSound(name, seconds);
    }
    void StartSound(uint16_t id, uint64_t clip, double offset, int loops) override
    {
        player_.StartScriptSound(id, clip, offset, loops);
    }
    void StopSound(uint16_t id) override
    {
        if (player_.sounds_)
            player_.sounds_->StopSound(id);
    }
    SoundLevels GetSoundLevels(uint64_t clip) override
    {
        // Clip 0 holds the whole movie's levels. A clip whose levels no script set gets
        // default-constructed levels.
        auto it = player_.soundLevels_.find(clip);
        return it == player_.soundLevels_.end() ? SoundLevels() : it->second;
    }
    void SetSoundLevels(uint64_t clip, const SoundLevels& levels) override { player_.SetSoundLevels(clip, levels); }

private:
    Player& player_;
    uint64_t stopAll_ = 0;
};

// The host is made before the interpreter because the interpreter takes it by reference. The data
// limit starts at kDefaultDataLimit.
Player::Player(LogFunction log) : log_(std::move(log)), dataLimit_(kDefaultDataLimit)
{
    scriptHost_ = std::make_unique<ScriptHost>(*this);
    interpreter_ = std::make_unique<ActionInterpreter>(*scriptHost_);
}

void Player::ResetScripts()
{
    // A fresh interpreter drops everything the previous one held. The two settings are kept in
    // player fields and applied again here, because the new interpreter starts without them.
    interpreter_ = std::make_unique<ActionInterpreter>(*scriptHost_);
    interpreter_->SetCollectAfterEveryRun(collectAfterEveryRun_);
    interpreter_->SetDataLimit(dataLimit_);
}

void Player::SetDataLimit(size_t bytes)
{
    // Stored so ResetScripts can apply the limit again, and passed to the current interpreter now.
    dataLimit_ = bytes;
    interpreter_->SetDataLimit(bytes);
}

void Player::SetCollectAfterEveryRun(bool on)
{
    // Stored for ResetScripts, as with the data limit.
    collectAfterEveryRun_ = on;
    interpreter_->SetCollectAfterEveryRun(on);
}

Player::~Player()
{
    // The budget's removed and leaving pointers are cleared before the clips are destroyed below,
    // so their teardown finds neither set.
    if (budget_) {
        budget_->removed = nullptr;
        budget_->leaving = nullptr;
    }
    // The display list points into the movie; it goes first.
    root_.reset();
    // Kept clips go after the display list. Both go before movie_ and budget_, which are declared
    // earlier and so are destroyed later.
    leaving_.clear();
}

void Player::TellLeftOut()
{
    // EndStep gives the row for what each bound left out in this step, or an empty string when
    // nothing was left out. Trace rows are reported before FSCommand rows.
    for (OutputBound* bound : {&traceRows_, &fsCommandRows_}) {
        const std::string row = bound->EndStep();
        if (!row.empty() && log_)
            log_(row);
    }
}

// Used for each step and again after every button transition. The order is frame and clip scripts,
// then held unloads released and run, then the kept clips freed.
void Player::RunScripts(uint32_t clipEvent)
{
    RunFrameScripts(clipEvent);
    // Clips that went meanwhile run their unload handlers last.
    interpreter_->ReleaseHeldUnloads();
    interpreter_->RunUnloads();
    DropLeaving();
}

void Player::DropLeaving()
{
    if (!budget_)
        return;
    // Their handlers ran: they go with the clips they hold, telling no one.
    budget_->unloading = nullptr;
    // Parents stop marking that they hold a leaving clip before the clips are destroyed.
    for (const auto& clip : leaving_)
        if (clip->parent)
            clip->parent->holdsLeaving = false;
    // The earlier quiet flag is restored afterwards rather than set false, so a caller that had it
    // set keeps it.
    const bool quiet = budget_->quiet;
    budget_->quiet = true;
    std::vector<std::unique_ptr<TimelineState>> gone;
    // Swapping into a local list leaves leaving_ already empty while the clips are being
    // destroyed.
    gone.swap(leaving_);
    gone.clear();
    budget_->quiet = quiet;
}

void Player::RunFrameScripts(uint32_t clipEvent)
{
    if (!root_)
        return;
    // Fields bound to variables set the ones still unset before the
    // scripts run, and show what the scripts left in them after.
    const auto syncFields = [&] {
        if (root_ && interpreter_->SyncTextFields())
            needsRedraw_ = true;
    };
    syncFields();
    // A depth-first walk from the root, or from `from`, listing each timeline before its children.
    // Each timeline's children are reversed on the stack so they are taken in ForEachChild order.
    // Example: children A and B are pushed as [A, B], reversed to [B, A], and A is popped first.
    const auto collect = [&](auto&& want, TimelineState* from = nullptr) {
        AllocationAt(AllocationSite::FrameScriptList);
        // Parents before their children, in depth order.
        std::vector<uint64_t> ids;
        std::vector<TimelineState*> todo{from ? from : root_.get()};
        while (!todo.empty()) {
            TimelineState* t = todo.back();
            todo.pop_back();
            if (want(*t))
                ids.push_back(t->id);
            const size_t before = todo.size();
            t->ForEachChild([&](TimelineState& child) { todo.push_back(&child); });
            std::reverse(todo.begin() + static_cast<std::ptrdiff_t>(before), todo.end());
        }
        return ids;
    };
    // The clip is looked up by id again before each handler, because a handler may remove it. When
    // it is gone, the remaining handlers and the assigned handler are skipped.
    const auto runClip = [&](uint64_t id, uint32_t event) {
        TimelineState* t = interpreter_->FindClip(id);
        if (!t)
            return;
        if (const ClipActionList handlers = t->clipActions)
            for (const ClipAction& a : *handlers)
                if ((a.events & event) && (t = interpreter_->FindClip(id)) != nullptr)
                    interpreter_->Run(a.code, *t);
        // Then the handler a script assigned, such as onEnterFrame.
        if (t && t->members)
            if (const char* name = HandlerName(event))
                interpreter_->CallHandler(*t, name);
    };
    // Construct events, the class's constructor, initialize events: once
    // per placed clip, before its load.
    const auto construct = [&](uint64_t id) {
        // Construction runs once per id; an id already in constructed_ is skipped until process
        // erases it at load.
        if (!constructed_.insert(id).second)
            return;
        runClip(id, kClipConstruct);
        if (TimelineState* t = interpreter_->FindClip(id))
            interpreter_->ConstructClip(*t);
        runClip(id, kClipInitialize);
    };
    // Clips already on the stage run their code newest first: a clip made
    // later (a child after its parent, a sibling placed after another) goes
    // ahead, and the main timeline, made first, goes last.
    const auto newestFirst = [](std::vector<uint64_t> ids) {
        // Larger ids were made later. Example: ids {1, 5, 3} run in the order 5, 3, 1.
        std::sort(ids.begin(), ids.end(), std::greater<uint64_t>());
        return ids;
    };
    if (clipEvent) {
        // Clips still waiting to load get no clip events in this pass; they load later in this
        // same call.
        for (uint64_t id : newestFirst(
                 collect([](const TimelineState& t) { return (t.clipActions || t.members) && !t.loadPending; })))
            runClip(id, clipEvent);
    }
    // A frame's init actions, then its actions; false once the clip is gone.
    const auto runActions = [&](uint64_t id, int frame) {
        TimelineState* t = interpreter_->FindClip(id);
        if (!t)
            return false;
        // Copies: the actions may replace the list they came from.
        const Frame& entered = t->GetTimeline().frames[static_cast<size_t>(frame)];
        // The frame index is checked against FrameCount in process before any call here.
        const std::vector<std::pair<uint16_t, ActionCode>> inits = entered.initActions;
        const std::vector<ActionCode> blocks = entered.actions;
        for (const auto& [sprite, code] : inits) {
            if (!(t = interpreter_->FindClip(id)))
                return false;
            // Init actions run once per sprite id, for as long as initialised_ holds that id.
            if (initialised_.insert(sprite).second)
                interpreter_->Run(code, *t);
        }
        for (const ActionCode& code : blocks) {
            if (!(t = interpreter_->FindClip(id)))
                return false;
            interpreter_->Run(code, *t);
        }
        // False tells process to stop work on this clip and its children.
        return interpreter_->FindClip(id) != nullptr;
    };
    // A clip that enters a frame runs that frame's init actions and actions
    // first; then the clips it replaced unload, and the clips it placed
    // construct, load and run their first frame (in the order they were
    // placed). A placed clip its parent sent to another frame meanwhile
    // still runs its first frame's actions, then those of that frame.
    const std::function<void(uint64_t)> process = [&](uint64_t id) {
        // Recursive. A clip waiting to load is constructed (unless its parent already did that),
        // leaves constructed_, loads, and then owes its first frame.
        TimelineState* t = interpreter_->FindClip(id);
        if (!t)
            return;
        bool firstFrameDue = false;
        if (t->loadPending) {
            t->loadPending = false;
            construct(id);
            // Erased once loaded, so constructed_ holds only clips between construction and load.
            constructed_.erase(id);
            runClip(id, kClipLoad);
            firstFrameDue = true;
        }
        if (!(t = interpreter_->FindClip(id)))
            return;
        const bool entered = t->framePending;
        // The flag is cleared before the actions run, so a goto inside them sets it again and the
        // next pass enters the new frame.
        t->framePending = false;
        const int frame = t->CurrentFrame();
        // When no frame was entered, or the frame lies outside the timeline, only the clips
        // waiting to load under it are processed.
        if (!entered || frame < 0 || frame >= t->FrameCount()) {
            for (uint64_t child : PlacedChildren(*t))
                process(child);
            return;
        }
        // The main timeline passes the player's play state; every other clip passes its own.
        StartSounds(t->GetTimeline(), frame, t->parent ? t->playing : playing_, t->id);
        // Clips placed while the actions run wait for the next pass.
        const std::vector<uint64_t> placed = PlacedChildren(*t);
        // Example: a clip placed and sent to frame 3 by its parent runs frame 0's actions, then
        // frame 3's.
        if (firstFrameDue && frame != 0 && !runActions(id, 0))
            return;
        if (!runActions(id, frame))
            return;
        // Unload handlers for the clips this clip's frame removed.
        interpreter_->RunUnloads(id);
        // Classes first, all of them, as a constructor may look at its siblings.
        for (uint64_t child : placed)
            construct(child);
        for (uint64_t child : placed)
            process(child);
    };
    // Each pass gathers the pending clips again. Work still pending after eight passes keeps its
    // flags set and is found by the next call.
    for (int pass = 0; pass < kMaxScriptPasses; ++pass) {
        // Clips the timelines removed run their unload handlers before the
        // actions of the frames that removed them.
        interpreter_->RunUnloads();
        const std::vector<uint64_t> ids =
            newestFirst(collect([](const TimelineState& t) { return t.framePending || t.loadPending; }));
        if (ids.empty())
            break;
        for (uint64_t id : ids) {
            // A clip placed under a timeline that has work of its own runs
            // as part of that timeline's work.
            const TimelineState* t = interpreter_->FindClip(id);
            // Otherwise newest-first order would run a child before its parent. Its parent's
            // process reaches it through PlacedChildren instead.
            if (t && t->loadPending && t->parent && (t->parent->framePending || t->parent->loadPending))
                continue;
            process(id);
        }
    }
    syncFields();
}

std::vector<uint64_t> Player::PlacedChildren(TimelineState& clip)
{
    std::vector<uint64_t> ids;
    clip.ForEachChild([&](TimelineState& child) {
        if (child.loadPending)
            ids.push_back(child.id);
    });
    // Ascending ids give the order in which the clips were made.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void Player::StartSounds(const Timeline& timeline, int frameIndex, bool playing, uint64_t clip)
{
    // Without a sink or a movie, frame sounds and streams are not touched.
    if (!sounds_ || !movie_)
        return;
    SyncStream(timeline, frameIndex, playing, clip);
    const Frame& frame = timeline.frames[static_cast<size_t>(frameIndex)];
    // A stop entry stops its sound id. A shaped entry plays its own data; any other plays the
    // movie's sound, and an unknown id is skipped.
    for (const SoundStart& start : frame.sounds) {
        if (start.stop) {
            sounds_->StopSound(start.soundId);
            continue;
        }
        if (start.shaped)
            PlaySound(start.soundId, *start.shaped, start.loops, start.noMultiple, clip);
        else if (const SoundCharacter* sound = movie_->FindSound(start.soundId))
            PlaySound(start.soundId, *sound, start.loops, start.noMultiple, clip);
    }
}

// The stage is fitted into the last drawn size, keeping its aspect and centred. Example: a 550x400
// px stage drawn at 1100x600 gives scale 1.5 and ox 137.5, so pixel (137, 0) maps to xMin and yMin
// plus about 6.7 twips. A stage with zero, negative or NaN size gives false.
bool Player::StagePoint(int x, int y, double& px, double& py) const
{
    if (!root_ || !movie_)
        return false;
    const Rect stage = movie_->StageRect();
    const double sw = stage.Width() / 20.0, sh = stage.Height() / 20.0;
    if (!(sw > 0) || !(sh > 0))
        return false;
    const int width = drawnWidth_ > 0 ? drawnWidth_ : static_cast<int>(sw);
    const int height = drawnHeight_ > 0 ? drawnHeight_ : static_cast<int>(sh);
    const double scale = std::min(width / sw, height / sh);
    const double ox = (width - sw * scale) / 2, oy = (height - sh * scale) / 2;
    // The pixel's centre, in stage twips.
    px = (x + 0.5 - ox) / scale * 20 + stage.xMin;
    py = (y + 0.5 - oy) / scale * 20 + stage.yMin;
    return true;
}

// Returns the topmost enabled button or mouse-sensitive clip under the pixel, or an empty
// reference. Nothing is found when there is no stage point or a matrix cannot be inverted.
Player::ButtonRef Player::HitTest(int x, int y)
{
    double px = 0, py = 0;
    if (!StagePoint(x, y, px, py))
        return ButtonRef();

    // What masks hide at the point is passed by.
    const MouseHit view(*movie_, *root_, px, py);
    ButtonRef found;
    const std::function<bool(TimelineState&, const Matrix&, int)> search = [&](TimelineState& t, const Matrix& m,
                                                                                int nesting) {
        double tx = 0, ty = 0;
        if (!ToLocal(m, px, py, tx, ty))
            return false;
        const std::set<uint16_t> hidden = view.Hidden(t, tx, ty);
        auto& objects = t.MutableObjects();
        // From the highest depth down, so the first hit is the topmost. Mask layers, invisible
        // objects and anything a mask hides at the point are passed over.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            DisplayObject& o = it->second;
            if (!o.place.visible || !o.character || o.place.clipDepth != 0 || hidden.count(it->first) ||
                (o.sprite && view.MaskedOut(*o.sprite)))
                continue;
            const Matrix full = m * o.place.matrix;
            if (o.sprite && MouseSensitive(*o.sprite)) {
                // It takes the mouse for everything inside it.
                if (!ClipUnderMouse(*o.sprite, full, view))
                    continue;
                found.owner = t.id;
                found.object = o.serial;
                return true;
            }
            // Other sprites are searched inside only up to kMaxNesting levels deep.
            if (o.sprite && nesting + 1 < kMaxNesting) {
                if (search(*o.sprite, full, nesting + 1))
                    return true;
                continue;
            }
            if (o.character->kind != Character::Kind::Button || !ButtonEnabled(o))
                continue;
            double lx = 0, ly = 0;
            if (!ToLocal(full, px, py, lx, ly))
                continue;
            if (ButtonHit(*movie_, static_cast<const ButtonCharacter&>(*o.character), lx, ly)) {
                found.owner = t.id;
                found.object = o.serial;
                return true;
            }
        }
        return false;
    };
    // A hidden movie takes no mouse.
    if (root_->stagePlace.visible)
        search(*root_, root_->stagePlace.matrix, 0);
    return found;
}

DisplayObject* Player::FindButton(const ButtonRef& ref)
{
    // Null when the owner is gone, when no object has the serial, or when that object is no longer
    // a button or a mouse-sensitive clip.
    if (!ref)
        return nullptr;
    TimelineState* owner = interpreter_->FindClip(ref.owner);
    if (!owner)
        return nullptr;
    for (auto& entry : owner->MutableObjects()) {
        DisplayObject& o = entry.second;
        if (o.serial != ref.object || !o.character)
            continue;
        if (o.character->kind == Character::Kind::Button || (o.sprite && MouseSensitive(*o.sprite)))
            return &o;
        return nullptr;
    }
    return nullptr;
}

// A clip taking the mouse gets its state, its clip events and handler, and scripts, and nothing
// more. A button runs state scripts only when its state changes, then its transition sound, its
// matching actions and its handlers, then scripts again.
void Player::ButtonEvent(const ButtonRef& ref, uint16_t condition, uint8_t state)
{
    DisplayObject* o = FindButton(ref);
    if (!o)
        return;
    if (o->sprite) {
        o->buttonState = state;
        ShowClipState(*o->sprite, state);
        ClipButtonEvent(*o->sprite, condition);
        RunScripts(0);
        return;
    }
    if (o->buttonState != state) {
        o->buttonState = state;
        needsRedraw_ = true;
        if (TimelineState* owner = interpreter_->FindClip(ref.owner))
            owner->ShowButtonState(*o, tick_);
        // The button's actions follow its change of state: the clips of
        // the state it left unload and those of the one it shows load.
        RunScripts(0);
        // The scripts may have removed the button, so the pointer is found again.
        if (!(o = FindButton(ref)))
            return;
    }
    const auto& button = static_cast<const ButtonCharacter&>(*o->character);
    static const uint16_t kSoundConditions[4] = {kCondOverUpToIdle, kCondIdleToOverUp, kCondOverUpToOverDown,
                                                 kCondOverDownToOverUp};
    // Each of the four sound slots answers one transition. Example: slot 1 plays only for
    // kCondIdleToOverUp.
    for (int i = 0; i < 4; ++i) {
        const SoundStart& sound = button.sounds[i];
        if (condition != kSoundConditions[i] || !sound.soundId || !sounds_ || !movie_)
            continue;
        if (sound.stop)
            sounds_->StopSound(sound.soundId);
        else if (sound.shaped)
            PlaySound(sound.soundId, *sound.shaped, sound.loops, sound.noMultiple, ref.owner);
        else if (const SoundCharacter* decoded = movie_->FindSound(sound.soundId))
            PlaySound(sound.soundId, *decoded, sound.loops, sound.noMultiple, ref.owner);
    }
    for (const ButtonAction& action : button.actions) {
        // Conditions are bit masks; one action may answer several transitions.
        if (!(action.conditions & condition))
            continue;
        TimelineState* owner = interpreter_->FindClip(ref.owner);
        if (!owner)
            break;
        interpreter_->Run(action.code, *owner);
        // The button's character may be gone after its own actions.
        if (!FindButton(ref))
            break;
    }
    ButtonHandlers(ref, condition);
    RunScripts(0);
}

// The placement of `clip` in its parent and the parent's matrix on the stage.
static DisplayObject* PlacedOnStage(TimelineState& clip, Matrix& parentToStage)
{
    DisplayObject* placed = nullptr;
    parentToStage = Matrix();
    TimelineState* t = &clip;
    // Walks up the parents, taking the clip's own entry and putting each ancestor's matrix in
    // front. The root's stage matrix comes last, giving the map from the parent's space to the
    // stage. For the main timeline, which has no parent, the result is null.
    for (; t->parent; t = t->parent)
        for (auto& entry : t->parent->MutableObjects())
            if (entry.second.ScriptClip() == t) {
                if (t == &clip)
                    placed = &entry.second;
                else
                    parentToStage = entry.second.place.matrix * parentToStage;
            }
    parentToStage = t->stagePlace.matrix * parentToStage;
    return placed;
}

void Player::FollowMouse()
{
    // The drag ends when the clip is gone or unplaced, the mouse has no stage point, or the
    // parent's matrix cannot be inverted.
    TimelineState* clip = drag_.clip ? interpreter_->FindClip(drag_.clip) : nullptr;
    Matrix toStage;
    DisplayObject* placed = clip ? PlacedOnStage(*clip, toStage) : nullptr;
    double px = 0, py = 0, lx = 0, ly = 0;
    if (!placed || !StagePoint(mouseX_, mouseY_, px, py) || !ToLocal(toStage, px, py, lx, ly)) {
        drag_ = Drag();
        return;
    }
    if (!drag_.started) {
        // The clip keeps its distance to the mouse unless its centre is locked to it.
        drag_.started = true;
        // Example: a clip at tx 2000 with the mouse at 1500 in the parent gives dx 500; with the
        // mouse at 1800 the clip goes to 2300.
        drag_.dx = drag_.lockCenter ? 0 : placed->place.matrix.tx - lx;
        drag_.dy = drag_.lockCenter ? 0 : placed->place.matrix.ty - ly;
    }
    double x = lx + drag_.dx, y = ly + drag_.dy;
    if (drag_.constrain) {
        // Example: with a box from 200 to 2000, an x of 2300 becomes 2000.
        x = std::max<double>(drag_.box.xMin, std::min<double>(drag_.box.xMax, x));
        y = std::max<double>(drag_.box.yMin, std::min<double>(drag_.box.yMax, y));
    }
    if (placed->place.matrix.tx != x || placed->place.matrix.ty != y) {
        placed->place.matrix.tx = x;
        placed->place.matrix.ty = y;
        needsRedraw_ = true;
    }
}

void Player::MouseMove(int x, int y, bool buttonDown)
{
    // Order: begin the step, record the mouse, move any dragged clip, run mouse-move clip events,
    // tell Mouse listeners, update buttons, then report rows left out.
    Guarded([&] {
        interpreter_->BeginStep();
        mouseX_ = x;
        mouseY_ = y;
        if (drag_.clip)
            FollowMouse();
        RunScripts(kClipMouseMove);
        interpreter_->Broadcast("Mouse", "onMouseMove");
        TrackMouse(x, y, buttonDown);
        TellLeftOut();
    });
}

void Player::TrackMouse(int x, int y, bool buttonDown)
{
    const ButtonRef hit = HitTest(x, y);
    // While a press is held, only the pressed button changes: back over it goes down again,
    // dragged off it comes back up. Hovering over other buttons waits until the release.
    if (pressed_ && buttonDown) {
        DisplayObject* o = FindButton(pressed_);
        if (!o) {
            pressed_ = ButtonRef();
        } else if (hit == pressed_ && o->buttonState != kButtonDown) {
            ButtonEvent(pressed_, kCondOutDownToOverDown, kButtonDown);
        } else if (!(hit == pressed_) && o->buttonState == kButtonDown) {
            ButtonEvent(pressed_, kCondOverDownToOutDown, kButtonUp);
        }
        return;
    }
    if (pressed_ && !buttonDown) {
        // The release was missed; end the press where the mouse is now.
        ReleaseAt(x, y);
        return;
    }
    // Otherwise the old button is left before the new one is entered.
    if (hit == hovered_)
        return;
    const ButtonRef old = hovered_;
    hovered_ = hit;
    if (old)
        ButtonEvent(old, kCondOverUpToIdle, kButtonUp);
    if (hit)
        ButtonEvent(hit, kCondIdleToOverUp, kButtonOver);
}

void Player::MouseDown(int x, int y)
{
    Guarded([&] {
        interpreter_->BeginStep();
        mouseX_ = x;
        mouseY_ = y;
        RunScripts(kClipMouseDown);
        interpreter_->Broadcast("Mouse", "onMouseDown");
        // Button state is brought up to date first, ending any press whose release was missed, so
        // the press goes to the button now under the mouse.
        TrackMouse(x, y, false);
        if (hovered_) {
            pressed_ = hovered_;
            ButtonEvent(pressed_, kCondOverUpToOverDown, kButtonDown);
        }
        TellLeftOut();
    });
}

void Player::MouseUp(int x, int y)
{
    // Same order as MouseDown: clip events and Mouse listeners before the release reaches buttons.
    Guarded([&] {
        interpreter_->BeginStep();
        mouseX_ = x;
        mouseY_ = y;
        RunScripts(kClipMouseUp);
        interpreter_->Broadcast("Mouse", "onMouseUp");
        ReleaseAt(x, y);
        TellLeftOut();
    });
}

void Player::ReleaseAt(int x, int y)
{
    // With nothing pressed, a release only updates hovering.
    if (!pressed_) {
        TrackMouse(x, y, false);
        return;
    }
    const ButtonRef was = pressed_;
    // Cleared first, so the TrackMouse below cannot take the missed-release path back into this
    // method.
    pressed_ = ButtonRef();
    const ButtonRef hit = HitTest(x, y);
    if (hit == was) {
        hovered_ = was;
        ButtonEvent(was, kCondOverDownToOverUp, kButtonOver);
    } else {
        hovered_ = ButtonRef();
        ButtonEvent(was, kCondOutDownToIdle, kButtonUp);
        TrackMouse(x, y, false);
    }
}

} // namespace swf
