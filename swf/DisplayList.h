#pragma once
// The display lists of the main timeline and of every sprite instance, and
// how they change from frame to frame and when seeking.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "swf/Movie.h"
#include "swf/Value.h"

namespace swf {

class TimelineState;

// Caps on live display objects and on sprites nested in sprites, so a file
// whose sprites place themselves or fan out cannot exhaust memory.
constexpr size_t kMaxDisplayObjects = 20000;
constexpr int kMaxNesting = 16;

struct ObjectBudget {
    size_t live = 0;
    // While a list is rebuilt its old objects are still alive; the cap is
    // doubled for that time so the new list can be complete.
    bool rebuilding = false;
    size_t Limit() const { return rebuilding ? 2 * kMaxDisplayObjects : kMaxDisplayObjects; }
    // Told of each sprite instance as it goes (for its unload handlers),
    // unless it goes while `quiet` (never shown: nothing to tell).
    std::function<void(TimelineState&)> removed;
    bool quiet = false;
    // Given each shown sprite instance as it leaves its list, with the clips
    // under it: it may take the instance, keeping it (still reachable by id
    // and its path) until its unload handlers ran. Not while `quiet` or
    // `rebuilding`: then the instance goes at once and `removed` is told.
    std::function<void(std::unique_ptr<TimelineState>&)> leaving;
    // Set while a frame places a character where another one stood.
    bool replacing = false;
    // The kept instance whose unload handlers run now: it and the clips
    // under it can be found while they do; other kept ones cannot.
    const TimelineState* unloading = nullptr;
    // Every live timeline by id: each adds itself when made and takes
    // itself out when it goes, so an id never leads to a freed one.
    std::unordered_map<uint64_t, TimelineState*> timelines;
    // Instances placed without a name are called "instance<n>", counting on.
    uint64_t unnamed = 0;
};

class BudgetToken {
public:
    explicit BudgetToken(ObjectBudget* b) : budget_(b) { ++budget_->live; }
    BudgetToken(BudgetToken&& o) noexcept : budget_(o.budget_) { o.budget_ = nullptr; }
    BudgetToken& operator=(BudgetToken&& o) noexcept
    {
        if (this != &o) {
            Release();
            budget_ = o.budget_;
            o.budget_ = nullptr;
        }
        return *this;
    }
    ~BudgetToken() { Release(); }

private:
    void Release()
    {
        if (budget_)
            --budget_->live;
        budget_ = nullptr;
    }
    ObjectBudget* budget_;
};

class TimelineState;
struct TextFieldState;
struct Drawing;
class VideoDecoder;

struct DisplayObject {
    explicit DisplayObject(ObjectBudget* budget);
    ~DisplayObject();
    DisplayObject(DisplayObject&&) = default;
    DisplayObject& operator=(DisplayObject&&) = default;
    ObjectBudget* budget;
    Placement place;
    const Character* character = nullptr;
    uint64_t placeKey = 0; // which place operation made it: kept across rebuilds
    uint64_t bornTick = 0;
    // Which instance this is, never reused: it goes along when the object
    // changes depth and is new when another character takes its place.
    uint64_t serial;
    std::unique_ptr<TimelineState> sprite;
    std::shared_ptr<TextFieldState> field; // a text field's own text and format
    BudgetToken token;
    uint8_t buttonState = 1; // a button's shown state: up, over or down
    bool scripted = false;   // placed by a script: kept when the timeline seeks
    Object* script = nullptr; // a button's script object, once asked for; the interpreter's heap owns it
    // A placed video's decoder, made when it is first drawn.
    mutable std::shared_ptr<VideoDecoder> video;
    // A button's decoders of the videos in its state records, by record.
    mutable std::map<size_t, std::shared_ptr<VideoDecoder>> recordVideos;

    // The clip scripts reach this object as: its sprite instance.
    TimelineState* ScriptClip() const { return sprite.get(); }
    // A button's clips in the state it shows, placed as its records say, by
    // record: made when the state is shown, gone when it is left.
    std::map<size_t, std::unique_ptr<DisplayObject>> stateClips;
};

// Depths scripts use are counted from this one of the file's.
constexpr int kScriptDepthBase = 16384;

class TimelineState {
public:
    TimelineState(const Movie& movie, const Timeline& timeline, ObjectBudget& budget, int nesting);
    ~TimelineState();
    TimelineState(const TimelineState&) = delete;
    TimelineState& operator=(const TimelineState&) = delete;

    int CurrentFrame() const { return frame_; }
    int FrameCount() const { return static_cast<int>(timeline_.frames.size()); }
    const std::map<uint16_t, DisplayObject>& Objects() const { return objects_; }

    // Seeks to a frame (clamped); going back rebuilds the list from the
    // first frame, keeping sprite instances that the rebuild places again
    // by the same operation. True when the list changed.
    bool GotoFrame(int target, uint64_t tick);
    // One tick of a sprite's own timeline (looping) and of its children.
    bool Tick(uint64_t tick);
    // One tick of the sprites in this list only.
    bool TickChildren(uint64_t tick);

    // This timeline or one placed under it, by id; null when none.
    TimelineState* Find(uint64_t id);
    const TimelineState* Find(uint64_t id) const { return const_cast<TimelineState*>(this)->Find(id); }

    const Timeline& GetTimeline() const { return timeline_; }
    const Movie& GetMovie() const { return movie_; }
    // A sprite placed by a script at a depth (what was there goes), with
    // the placement given; null when it cannot be made.
    TimelineState* PlaceScripted(uint16_t depth, const Character& sprite, const Placement& place, uint64_t tick);
    // A text field placed by a script; the field owns its character.
    DisplayObject* PlaceScriptedField(uint16_t depth, std::shared_ptr<TextFieldState> field, const Placement& place,
                                      uint64_t tick);
    void SwapDepths(uint16_t a, uint16_t b);
    // Takes the object at a depth off the list; false when there was none.
    bool Remove(uint16_t depth);
    // Names the object at a depth, and the clip scripts reach it as.
    void Rename(uint16_t depth, const std::string& name);
    // The depths, lowest first, of the objects whose names are `name` in
    // ASCII letters of either case (null when none): a look-up by name
    // that does not walk the list. Callers compare by their own case rule.
    const std::set<uint16_t>* DepthsNamed(const std::string& name) const;
    // Makes the clips of the state a button placed here shows and lets
    // those of the states it left go.
    void ShowButtonState(DisplayObject& button, uint64_t tick);
    // Each object shown directly under this timeline: what its list holds
    // and the clips its buttons' states show. Scripts run on what this walk
    // finds, and the collector keeps the script data of all of it.
    template <class F> void ForEachShown(F&& f)
    {
        for (auto& entry : objects_) {
            f(entry.second);
            for (auto& state : entry.second.stateClips)
                f(*state.second);
        }
    }
    // Each clip directly under this timeline: its sprites and the clips of
    // its buttons' states.
    template <class F> void ForEachChild(F&& f)
    {
        ForEachShown([&](DisplayObject& o) {
            if (o.sprite)
                f(*o.sprite);
        });
    }
    std::map<uint16_t, DisplayObject>& MutableObjects() { return objects_; }

    // What scripts see of this timeline. A sprite stops on its own frame
    // only when told to; the main timeline's play state is the player's.
    const uint64_t id;               // never reused within a process
    TimelineState* parent = nullptr; // null for the main timeline
    std::string name;                // instance name
    std::string holder;              // the name of the button whose state shows it, if one does
    bool playing = true;
    bool framePending = false; // entered a frame whose actions have not run
    bool loadPending = false;  // placed; its load handlers have not run
    bool leaving = false;      // off its list, kept for its unload handlers
    bool holdsLeaving = false; // the parent of such a kept clip: it must outlive it
    ClipActionList clipActions;
    Object* members = nullptr; // its script variables; the interpreter's heap owns it
    std::shared_ptr<Drawing> drawing; // what scripts drew, under the children
    uint64_t maskClip = 0; // the clip whose shapes show this one (setMask)
    uint64_t maskOf = 0;   // the clip this one masks: then it is not drawn itself (see MasksClip)
    // The main timeline's own place on the stage, which its scripts move,
    // scale, turn, fade and hide (_x, _alpha, _visible...). A clip in a
    // list is placed by its entry there and leaves this alone.
    Placement stagePlace;

private:
    bool ApplyFrame(int f, uint64_t tick);
    bool Apply(const DisplayOp& op, uint64_t key, uint64_t tick);
    void MakeInstance(DisplayObject& o, uint64_t tick);
    // Keeps the names of the list's objects in step with the list: after
    // any change at a depth, and after the list is rebuilt.
    void Reindex(uint16_t depth);
    void ReindexAll();

    const Movie& movie_;
    const Timeline& timeline_;
    ObjectBudget& budget_;
    int nesting_;
    int frame_ = -1;
    std::map<uint16_t, DisplayObject> objects_;
    std::unordered_map<std::string, std::set<uint16_t>> depthsByName_; // by folded name
    std::unordered_map<uint16_t, std::string> indexedName_;          // folded, by depth
};

// A shape, morph or static text: scripts reach it as the clip that holds it.
inline bool StandsForItsClip(const DisplayObject& o)
{
    const Character* c = o.character;
    return c && !o.sprite &&
           (c->kind == Character::Kind::Shape || c->kind == Character::Kind::Morph || c->kind == Character::Kind::Text);
}

// True while `mask` masks `masked` (the clip its maskOf names, null when that
// one is gone): a mask whose clip went, or that clip's setMask(null), is an
// ordinary clip again, drawn and hit like any other.
inline bool MasksClip(const TimelineState& mask, const TimelineState* masked)
{
    return mask.maskOf && masked && masked->id == mask.maskOf && masked->maskClip == mask.id;
}

} // namespace swf
