#include "swf/DisplayList.h"

#include <atomic>
#include <utility>

#include "swf/Button.h"
#include "swf/TextField.h"
#include "swf/script/Convert.h"

namespace swf {

namespace {
// Ids of timelines and serials of display objects.
uint64_t NextTimelineId()
{
    // Players may live on different threads.
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// Sets a budget flag for a scope and puts back what it was, even when
// what runs in between throws.
class FlagScope {
public:
    explicit FlagScope(bool& flag, bool value = true) : flag_(flag), before_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = before_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    const bool before_;
};

// The name scripts find an object by: its clip's, or its placement's.
const std::string& ScriptName(const DisplayObject& o)
{
    const TimelineState* clip = o.ScriptClip();
    return clip ? clip->name : o.place.name;
}
} // namespace

DisplayObject::DisplayObject(ObjectBudget* budget) : budget(budget), serial(NextTimelineId()), token(budget) {}

DisplayObject::~DisplayObject()
{
    if (sprite && budget && budget->leaving && !budget->quiet && !budget->rebuilding)
        budget->leaving(sprite);
}

TimelineState::TimelineState(const Movie& movie, const Timeline& timeline, ObjectBudget& budget, int nesting)
    : id(NextTimelineId()), movie_(movie), timeline_(timeline), budget_(budget), nesting_(nesting)
{
    budget_.timelines.emplace(id, this);
}

TimelineState::~TimelineState()
{
    budget_.timelines.erase(id);
    if (budget_.removed && !budget_.quiet)
        budget_.removed(*this);
}

TimelineState* TimelineState::Find(uint64_t key)
{
    auto it = budget_.timelines.find(key);
    if (it == budget_.timelines.end())
        return nullptr;
    bool open = false;
    for (const TimelineState* t = it->second; t; t = t->parent) {
        if (t == this)
            return it->second;
        open |= t == budget_.unloading;
        if (t->leaving && !open)
            return nullptr;
    }
    return nullptr;
}

void TimelineState::MakeInstance(DisplayObject& o, uint64_t tick)
{
    o.sprite.reset();
    o.video.reset();
    o.recordVideos.clear();
    o.stateClips.clear();
    o.field.reset();
    const bool button = o.character && o.character->kind == Character::Kind::Button;
    if ((button || (o.character && o.character->kind == Character::Kind::Sprite)) && o.place.name.empty())
        o.place.name = "instance" + std::to_string(++budget_.unnamed);
    if (button)
        ShowButtonState(o, tick);
    if (o.character && o.character->kind == Character::Kind::EditText)
        o.field = MakeFieldState(static_cast<const EditTextCharacter&>(*o.character), movie_);
    if (!o.character || o.character->kind != Character::Kind::Sprite || nesting_ + 1 >= kMaxNesting)
        return;
    const auto& sprite = static_cast<const SpriteCharacter&>(*o.character);
    o.sprite = std::make_unique<TimelineState>(movie_, sprite.timeline, budget_, nesting_ + 1);
    o.sprite->parent = this;
    o.sprite->name = o.place.name;
    o.sprite->clipActions = o.place.clipActions;
    o.sprite->loadPending = true;
    o.sprite->GotoFrame(0, tick);
}

TimelineState* TimelineState::PlaceScripted(uint16_t depth, const Character& sprite, const Placement& place,
                                            uint64_t tick)
{
    if (sprite.kind != Character::Kind::Sprite || nesting_ + 1 >= kMaxNesting)
        return nullptr;
    Remove(depth);
    if (budget_.live >= budget_.Limit())
        return nullptr;
    DisplayObject& o = objects_.emplace(depth, DisplayObject(&budget_)).first->second;
    o.place = place;
    o.character = &sprite;
    o.placeKey = ~0ull;
    o.bornTick = tick;
    o.scripted = true;
    MakeInstance(o, tick);
    Reindex(depth);
    return o.sprite.get();
}

DisplayObject* TimelineState::PlaceScriptedField(uint16_t depth, std::shared_ptr<TextFieldState> field,
                                                 const Placement& place, uint64_t tick)
{
    Remove(depth);
    if (budget_.live >= budget_.Limit() || !field)
        return nullptr;
    DisplayObject& o = objects_.emplace(depth, DisplayObject(&budget_)).first->second;
    o.place = place;
    o.character = &field->def;
    o.field = std::move(field);
    o.placeKey = ~0ull;
    o.bornTick = tick;
    o.scripted = true;
    Reindex(depth);
    return &o;
}

void TimelineState::ShowButtonState(DisplayObject& o, uint64_t tick)
{
    if (!o.character || o.character->kind != Character::Kind::Button)
        return;
    const auto& button = static_cast<const ButtonCharacter&>(*o.character);
    for (size_t i = 0; i < button.records.size(); ++i) {
        const ButtonRecord& r = button.records[i];
        const Character* c = movie_.Find(r.characterId);
        const bool shown = (r.states & o.buttonState) && c && c->kind == Character::Kind::Sprite;
        auto it = o.stateClips.find(i);
        if (!shown) {
            if (it != o.stateClips.end())
                o.stateClips.erase(it);
            continue;
        }
        if (it != o.stateClips.end() || nesting_ + 1 >= kMaxNesting || budget_.live >= budget_.Limit())
            continue;
        auto part = std::make_unique<DisplayObject>(&budget_);
        part->character = c;
        part->place.characterId = r.characterId;
        part->place.matrix = r.matrix;
        part->place.color = r.color;
        part->place.name = "instance" + std::to_string(++budget_.unnamed);
        part->sprite = std::make_unique<TimelineState>(movie_, static_cast<const SpriteCharacter&>(*c).timeline,
                                                       budget_, nesting_ + 1);
        TimelineState& clip = *part->sprite;
        clip.parent = this;
        clip.holder = o.place.name;
        clip.name = part->place.name;
        clip.loadPending = true;
        o.stateClips.emplace(i, std::move(part));
        clip.GotoFrame(0, tick);
    }
}

void TimelineState::SwapDepths(uint16_t a, uint16_t b)
{
    auto x = objects_.find(a), y = objects_.find(b);
    if (x == objects_.end() && y == objects_.end())
        return;
    if (x != objects_.end() && y != objects_.end()) {
        std::swap(x->second, y->second);
    } else {
        const uint16_t from = x != objects_.end() ? a : b, to = from == a ? b : a;
        auto node = objects_.extract(from);
        node.key() = to;
        objects_.insert(std::move(node));
    }
    Reindex(a);
    Reindex(b);
}

bool TimelineState::Remove(uint16_t depth)
{
    const bool removed = objects_.erase(depth) > 0;
    Reindex(depth);
    return removed;
}

void TimelineState::Rename(uint16_t depth, const std::string& name)
{
    auto it = objects_.find(depth);
    if (it == objects_.end())
        return;
    it->second.place.name = name;
    if (TimelineState* clip = it->second.ScriptClip())
        clip->name = name;
    Reindex(depth);
}

const std::set<uint16_t>* TimelineState::DepthsNamed(const std::string& name) const
{
    auto it = depthsByName_.find(Lower(name));
    return it == depthsByName_.end() ? nullptr : &it->second;
}

void TimelineState::Reindex(uint16_t depth)
{
    auto old = indexedName_.find(depth);
    if (old != indexedName_.end()) {
        auto entry = depthsByName_.find(old->second);
        if (entry != depthsByName_.end() && entry->second.erase(depth) && entry->second.empty())
            depthsByName_.erase(entry);
        indexedName_.erase(old);
    }
    auto it = objects_.find(depth);
    if (it == objects_.end() || ScriptName(it->second).empty())
        return;
    std::string folded = Lower(ScriptName(it->second));
    depthsByName_[folded].insert(depth);
    indexedName_.emplace(depth, std::move(folded));
}

void TimelineState::ReindexAll()
{
    depthsByName_.clear();
    indexedName_.clear();
    for (const auto& entry : objects_)
        Reindex(entry.first);
}

bool TimelineState::Apply(const DisplayOp& op, uint64_t key, uint64_t tick)
{
    if (op.kind == DisplayOp::Kind::Remove)
        return Remove(op.depth);
    auto it = objects_.find(op.depth);
    if (it == objects_.end() || !op.move) {
        if (!op.hasCharacter)
            return false;
        if (budget_.live >= budget_.Limit() && it == objects_.end())
            return false;
        if (it != objects_.end())
            Remove(op.depth);
        it = objects_.emplace(op.depth, DisplayObject(&budget_)).first;
        it->second.placeKey = key;
        it->second.bornTick = tick;
    }
    DisplayObject& o = it->second;
    // A move swaps only the drawing of a plain object; sprites and buttons
    // are instances and stay, and a plain object does not become one.
    const auto instance = [](const Character* c) {
        return c && (c->kind == Character::Kind::Sprite || c->kind == Character::Kind::Button);
    };
    const bool swap = !op.move || o.character == nullptr ||
                      (!instance(o.character) && !instance(movie_.Find(op.place.characterId)));
    if (op.hasCharacter && swap && (o.character == nullptr || o.place.characterId != op.place.characterId || !op.move)) {
        o.place.characterId = op.place.characterId;
        if (op.hasName)
            o.place.name = op.place.name;
        if (op.place.clipActions)
            o.place.clipActions = op.place.clipActions;
        o.character = movie_.Find(op.place.characterId);
        o.serial = NextTimelineId();
        o.placeKey = key;
        o.bornTick = tick;
        MakeInstance(o, tick);
    }
    const Placement& from = op.place;
    Placement& to = o.place;
    if (op.hasMatrix)
        to.matrix = from.matrix;
    if (op.hasColor)
        to.color = from.color;
    if (op.hasRatio)
        to.ratio = from.ratio;
    if (op.hasName) {
        to.name = from.name;
        if (TimelineState* clip = o.ScriptClip())
            clip->name = from.name;
    }
    if (from.clipActions)
        to.clipActions = from.clipActions;
    if (op.hasClip)
        to.clipDepth = from.clipDepth;
    if (op.hasVisible)
        to.visible = from.visible;
    if (op.hasFilters)
        to.filters = from.filters;
    if (op.hasBlend)
        to.blendMode = from.blendMode;
    if (op.hasCache)
        to.cacheAsBitmap = from.cacheAsBitmap;
    Reindex(op.depth);
    return true;
}

// Whether the op takes away what stands at its depth to put another
// character there: a place over it, or a removal the frame places again.
static bool Replaces(const std::vector<DisplayOp>& ops, size_t i)
{
    const DisplayOp& op = ops[i];
    if (op.kind == DisplayOp::Kind::Place)
        return !op.move && op.hasCharacter;
    for (size_t j = i + 1; j < ops.size(); ++j)
        if (ops[j].depth == op.depth)
            return ops[j].kind == DisplayOp::Kind::Place && ops[j].hasCharacter;
    return false;
}

bool TimelineState::ApplyFrame(int f, uint64_t tick)
{
    bool changed = false;
    const Frame& frame = timeline_.frames[static_cast<size_t>(f)];
    for (size_t i = 0; i < frame.ops.size(); ++i) {
        const FlagScope replacing(budget_.replacing, Replaces(frame.ops, i));
        changed |= Apply(frame.ops[i], (static_cast<uint64_t>(f) << 32) | i, tick);
    }
    frame_ = f;
    framePending = true;
    return changed;
}

bool TimelineState::GotoFrame(int target, uint64_t tick)
{
    const int last = FrameCount() - 1;
    target = target < 0 ? 0 : target > last ? last : target;
    if (target == frame_)
        return false;
    bool changed = false;
    if (target > frame_) {
        for (int f = frame_ + 1; f <= target; ++f)
            changed |= ApplyFrame(f, tick);
        return changed;
    }
    std::map<uint16_t, DisplayObject> old = std::move(objects_);
    objects_.clear();
    frame_ = -1;
    {
        const FlagScope rebuilding(budget_.rebuilding);
        for (int f = 0; f <= target; ++f)
            ApplyFrame(f, tick);
    }
    // What scripts placed stays where it is.
    for (auto& [depth, o] : old)
        if (o.scripted && (o.sprite || o.field) && !objects_.count(depth))
            objects_.emplace(depth, std::move(o));
    for (auto& [depth, o] : objects_) {
        auto it = old.find(depth);
        if (it == old.end() || it->second.placeKey != o.placeKey ||
            it->second.place.characterId != o.place.characterId)
            continue;
        // A video placed again by the same operation keeps its decoder.
        o.video = std::move(it->second.video);
        o.recordVideos = std::move(it->second.recordVideos);
        if (it->second.sprite && o.sprite) {
            // The instance the rebuild made in its place was never shown.
            std::unique_ptr<TimelineState> unseen = std::exchange(o.sprite, std::move(it->second.sprite));
            {
                const FlagScope quiet(budget_.quiet);
                unseen.reset();
            }
            o.sprite->parent = this;
            o.bornTick = it->second.bornTick;
        }
        if (it->second.field && o.field)
            o.field = std::move(it->second.field);
        if (o.character && o.character->kind == Character::Kind::Button) {
            // The button keeps the state it shows and the clips of that state.
            std::map<size_t, std::unique_ptr<DisplayObject>> unseen =
                std::exchange(o.stateClips, std::move(it->second.stateClips));
            {
                const FlagScope quiet(budget_.quiet);
                unseen.clear();
            }
            o.buttonState = it->second.buttonState;
        }
        if (it->second.sprite || (o.character && o.character->kind == Character::Kind::Button))
            o.place.name = it->second.place.name;
        // A button placed again stays the same script value and instance.
        o.script = it->second.script;
        o.serial = it->second.serial;
    }
    ReindexAll();
    return true;
}

bool TimelineState::Tick(uint64_t tick)
{
    bool changed = false;
    if (playing && FrameCount() > 1)
        changed = frame_ + 1 >= FrameCount() ? GotoFrame(0, tick) : GotoFrame(frame_ + 1, tick);
    return TickChildren(tick) || changed;
}

bool TimelineState::TickChildren(uint64_t tick)
{
    bool changed = false;
    for (auto& entry : objects_) {
        DisplayObject& o = entry.second;
        if (o.bornTick >= tick)
            continue;
        if (o.sprite)
            changed |= o.sprite->Tick(tick);
        for (auto& state : o.stateClips)
            changed |= state.second->sprite->Tick(tick);
    }
    return changed;
}

} // namespace swf
