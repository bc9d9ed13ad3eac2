#pragma once
// Runs action bytecode: a stack machine over values, objects with
// prototypes, functions with their scope chains, and the movie's clips.
// Whatever the code does, a run ends within a bounded number of steps,
// stack size and call depth, and the objects and strings it makes are
// capped; each limit writes one log line when it is hit.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "swf/DisplayList.h"
#include "swf/SoundLevels.h"
#include "swf/script/Limits.h"
#include "swf/script/Object.h"
#include "swf/script/Value.h"

namespace swf {

struct Extent;

// What the interpreter needs of the player that runs it.
class ActionHost {
public:
    virtual ~ActionHost() = default;
    virtual TimelineState* Root() = 0;
    // Clips off the stage kept for their unload handlers.
    virtual std::vector<TimelineState*> Leaving() { return {}; }
    // Lets the kept clip `id` (0: none) and the clips under it be found
    // while their unload handlers run.
    virtual void OpenLeaving(uint64_t id) {}
    virtual int MovieVersion() const = 0;
    virtual bool IsPlaying(const TimelineState& clip) const = 0;
    virtual void SetPlaying(TimelineState& clip, bool playing) = 0;
    // Frames from 0; clamped to the clip's frames.
    virtual void GotoFrame(TimelineState& clip, int frame) = 0;
    // A placement of a clip changed (position, visibility).
    virtual void Changed() = 0;
    virtual void FsCommand(const std::string& command, const std::string& args) = 0;
    virtual void Trace(const std::string& text) {}
    virtual void Log(const std::string& line) = 0;
    virtual void StopSounds() {}
    // Milliseconds since the movie started.
    virtual double Timer() const { return 0; }
    // A clip follows the mouse (its centre, or keeping its offset), within
    // the rectangle in its parent's pixels when `constrain`.
    virtual void StartDrag(uint64_t clip, bool lockCenter, bool constrain, double left, double top, double right,
                           double bottom)
    {
    }
    virtual void StopDrag() {}
    // The player's step, for clips placed by scripts.
    virtual uint64_t CurrentTick() const { return 0; }
    // Sounds of scripts: a sound exported under `name` (its id, 0 for none,
    // and the length its file gives); playing one from `offset` seconds, `loops` times,
    // with the levels of `clip`; the levels of a clip (0: the whole movie).
    virtual uint16_t ExportedSound(const std::string& name, double& seconds) { return 0; }
    virtual void StartSound(uint16_t id, uint64_t clip, double offset, int loops) {}
    virtual void StopSound(uint16_t id) {}
    virtual SoundLevels GetSoundLevels(uint64_t clip) { return SoundLevels(); }
    virtual void SetSoundLevels(uint64_t clip, const SoundLevels& levels) {}
    // How many times every sound was stopped at once (StopSounds).
    virtual uint64_t StopAllCount() const { return 0; }
    // The mouse on the stage, twips; false when it is not known.
    virtual bool MousePoint(double& x, double& y) const { return false; }
    // The topmost other clip under the mouse, for a clip dragged there.
    virtual TimelineState* DropTarget(uint64_t dragged) { return nullptr; }
    // Nested calls the movie's scripts may make, and the seconds the
    // scripts of one step of the player may run.
    virtual int CallDepthLimit() const { return kDefaultCallDepth; }
    virtual double StepTimeLimit() const { return 1; }
};

// The prototypes and constructors the built-in classes hang on.
struct Builtins {
    Object* global = nullptr;
    Object* object = nullptr; // Object.prototype
    Object* function = nullptr;
    Object* array = nullptr;
    Object* string = nullptr;
    Object* number = nullptr;
    Object* boolean = nullptr;
    Object* date = nullptr;
    Object* movieClip = nullptr;
    Object* broadcaster = nullptr; // AsBroadcaster
    Object* button = nullptr;      // Button.prototype
    Object* textField = nullptr;
    Object* textFormat = nullptr;
};

class ActionInterpreter {
public:
    explicit ActionInterpreter(ActionHost& host);
    ~ActionInterpreter();
    ActionInterpreter(const ActionInterpreter&) = delete;
    ActionInterpreter& operator=(const ActionInterpreter&) = delete;

    // The player begins a step (an Advance, a seek, a mouse event): the
    // scripts it runs share one time limit. Past it the running script is
    // stopped, with one log line, and the rest of the step runs none.
    void BeginStep();
    // Runs a block with `target` as the current clip.
    void Run(const ActionCode& code, TimelineState& target);
    // Calls a clip's handler property (onEnterFrame, onPress...) when it has one.
    bool CallHandler(TimelineState& clip, const std::string& name, const std::vector<Value>& args = {});
    // Tells the listeners of a global object (Mouse, Key, Stage) a message.
    void Broadcast(const std::string& object, const std::string& message);
    // Runs the intervals and timeouts that are due at `now` milliseconds.
    void RunTimers(double now);
    // A sprite instance is going: its unload handlers run at RunUnloads,
    // its variables reachable until then; the clip itself too when `kept`
    // (see QueueUnloads), else it is gone by then.
    void QueueUnload(const TimelineState& clip, uint64_t heldFor = 0, uint64_t kept = 0);
    // A sprite instance leaves the stage but is kept until its unload
    // handlers, and those of the clips under it, ran: there they see it as
    // `this`, by its name and path. `heldFor` (a timeline's id, or 0) holds
    // them until that timeline's frame actions ran. False when none of
    // these clips has an unload handler.
    bool QueueUnloads(TimelineState& clip, uint64_t heldFor);
    // Runs the unload handlers held for `heldFor` (0: those not held).
    void RunUnloads(uint64_t heldFor = 0);
    // Lets every held unload handler run at the next RunUnloads().
    void ReleaseHeldUnloads();
    // A clip placed by a timeline whose symbol has a class registered
    // (Object.registerClass) takes that class and runs its constructor.
    void ConstructClip(TimelineState& clip);
    // Whether a value (clip or object) has a callable member of that name.
    bool HasHandler(const Value& v, const std::string& name);
    // A member's plain value; undefined for one with a getter, which is
    // not run (the player asks while it walks the display lists).
    Value Peek(const Value& v, const std::string& name);
    // Calls v.name(args) as a handler when it is callable.
    bool CallHandlerOf(const Value& v, const std::string& name, const std::vector<Value>& args = {});

    // Collects the heap at the end of every run (see Player).
    void SetCollectAfterEveryRun(bool on) { collectAfterEveryRun_ = on; }
    // Bytes of data a run may make, and the scripts' data may hold.
    void SetDataLimit(size_t bytes) { dataLimit_ = std::max<size_t>(1, bytes / kUnitBytes); }

    // Lookups by id; null once the clip is gone.
    TimelineState* FindClip(uint64_t id);
    ActionHost& Host() { return host_; }
    int Version() const { return version_; }
    const Builtins& Classes() const { return classes_; }

    // What the built-in classes use.
    double ToNumber(const Value& v);
    std::string ToString(const Value& v);
    // A value about to go (a popped one): its text is taken, not copied.
    std::string ToString(Value&& v) { return v.type == Value::Type::String ? v.string.Take() : ToString(v); }
    bool ToBool(const Value& v);
    // No hint: a Date prefers text, anything else its valueOf.
    Value ToPrimitive(const Value& v, bool preferString = false, bool numberHint = false);
    Object* ToObject(const Value& v);
    Value Get(const Value& object, const std::string& name);
    void Set(const Value& object, const std::string& name, const Value& v);
    bool Has(const Value& object, const std::string& name);
    Value CallValue(const Value& fn, const Value& self, const std::vector<Value>& args);
    Value Construct(const Value& ctor, const std::vector<Value>& args);
    bool InstanceOf(const Value& v, const Value& ctor);
    Object* NewObject(Object* proto = nullptr);
    Object* NewArray(std::vector<Value> items = {});
    Object* NewFunction(Native native, Object* prototype = nullptr);
    // A native method on `target`, hidden from enumeration.
    void Method(Object* target, const std::string& name, Native native);
    void Hidden(Object* target, const std::string& name, const Value& v);
    // A new property of `o` (it has none of that name), counted as data.
    Property& AddProperty(Object& o, const std::string& name);
    std::string Key(const std::string& name) const;
    // The name a script gives a clip, field or button: its text, counted
    // as data made as often as a placed object holds it.
    std::string NewName(const Value& v);
    // `/a/b`; its bytes spent, as those of a clip's path as text (`_level0.a.b`).
    std::string TargetPath(const TimelineState& clip);
    // Text cut to the length cap, with one log line when it is cut, and
    // counted as data made.
    std::string Capped(std::string s);
    void CutToLimit(std::string& s);
    void Note(const std::string& line);
    // Set while a thrown value unwinds; natives stop their loops then.
    bool Unwinding() const { return throwing_ || aborted_; }
    // Built-ins whose work grows with their data count it here, in units
    // of about one action, so that the time limit of a step bounds them as
    // it bounds the action loop. True once the scripts are stopped (out of
    // time, or for another limit): the built-in should give up then.
    bool Spend(size_t units);
    // Data a built-in made outside the heap (a drawing, a field's text),
    // bytes: it counts against the data limit of the run.
    void MadeData(size_t bytes) { Made((bytes + kUnitBytes - 1) / kUnitBytes); }
    // The text of a value a built-in is about to go through, its length
    // spent; a text value's own, not copied.
    SharedText WalkedText(const Value& v);
    // Lengthens or shortens an array: the items made or dropped are spent,
    // those made counted as data. False, the array as it was, once the
    // scripts are stopped.
    bool ResizeArray(Object& a, size_t size);
    Object* ClipObject(TimelineState& clip);
    // The script object of the button named so on the clip's list, or null.
    Object* NamedButton(TimelineState& clip, const std::string& name);
    // gotoAndPlay/gotoAndStop: a frame number from 1 or a label, maybe
    // with a clip path before a colon.
    void GotoFrameOf(TimelineState& clip, const Value& frame, bool play);
    // Sends a clip to a frame (from 0) for a script. A seek places and
    // removes whole display lists, so the clock is read after each.
    void SeekFrame(TimelineState& clip, int frame);
    // Text fields: a placed field's script object (made on first use), a
    // field of a clip by instance name, and the variables fields show.
    Object* FieldObject(TimelineState& owner, DisplayObject& field);
    Object* FieldNamed(TimelineState& clip, const std::string& name);
    // A placed field's target path (`_level0.text1`); false when the
    // object is no field or its field is gone.
    bool FieldPath(const Object& field, std::string& path);
    Value GetVariableAt(TimelineState& clip, const std::string& path);
    void SetVariableAt(TimelineState& clip, const std::string& path, const Value& v);
    // Fields bound to variables take their values; true when any text changed.
    bool SyncTextFields();
    int AddTimer(const Value& fn, const Value& self, const std::string& method, std::vector<Value> args, double delay,
                 bool repeat);
    void RemoveTimer(int id);

private:
    struct Context;
    enum class Flow { Normal, Return, Throw, Abort, Jump };

    Flow Execute(const ActionCode& code, size_t begin, size_t end, Context& cx, int depth);
    static bool ResumeAfterBlock(Flow flow, const Context& cx, size_t begin, size_t end, size_t& pc);
    Value Call(const Value& fn, const Value& self, const std::vector<Value>& args, Object* home, int depth,
               bool construct = false);
    // A built-in's body; `callee` has a native.
    Value CallNative(Object& callee, const Value& self, const std::vector<Value>& args, bool construct);
    Value CallMethodOf(const Value& object, const std::string& name, const std::vector<Value>& args, int depth);
    void Throw(const Value& v);

    TimelineState* Resolve(const std::string& path, TimelineState* base, Context& cx);
    TimelineState* Child(TimelineState& clip, const std::string& name);
    // `owner`, when given, becomes the clip or with-object the name was
    // found on (the `this` of a bare call); undefined elsewhere.
    Value GetVariable(const std::string& name, Context& cx, Value* owner = nullptr);
    void SetVariable(const std::string& name, const Value& v, Context& cx);
    bool DeleteVariable(const std::string& name, Context& cx);
    // `this`, `_root`, `_parent`, ...; `key` is Key(name).
    Value Special(const std::string& name, const std::string& key, Context& cx, bool& found);
    Value Special(const std::string& name, Context& cx, bool& found) { return Special(name, Key(name), cx, found); }
    Property* Lookup(Object* o, const std::string& key, Object** holder = nullptr);
    // A clip's member as scripts see it: a property, a variable, a named
    // clip, button or field, then what its prototypes have; false for none.
    bool ClipMember(TimelineState& clip, const std::string& name, const std::string& key, Value& out);
    Property* MemberOf(const Value& v, const std::string& name);
    Value Read(Object* o, Property& p, const Value& self);
    Value GetProperty(TimelineState& clip, int index);
    void SetProperty(TimelineState& clip, int index, const Value& v);
    int FrameOf(TimelineState& clip, const Value& v, TimelineState** where, Context& cx);
    // `root`, then the button (when it shows in one) and the name of each
    // level, outermost first, each after `separator`; cut to the length cap.
    std::string ClipPath(const TimelineState& clip, const std::string& root, char separator);
    // The first `most` of them.
    std::vector<std::string> EnumerableNames(const Value& v, size_t most);
    bool LooseEquals(const Value& a, const Value& b);
    bool StrictEquals(const Value& a, const Value& b);
    Value Compare(const Value& a, const Value& b); // a < b: true, false or undefined
    bool SameName(const std::string& a, const std::string& b) const;
    void Unknown(uint8_t code);
    // A run started from outside resets the step count and, when it ends,
    // reports an uncaught throw and collects the heap.
    void BeginRun();
    void EndRun();
    // BeginRun, `body`, EndRun: every entry from the player into script
    // code, lookups that may run getters included, goes through here. An
    // allocation that fails in `body` stops the scripts of the step as the
    // data limit does, any other exception with a line of its own; the
    // movie goes on.
    void GuardedRun(const std::function<void()>& body);
    void MaybeCollect();
    void Made(size_t units);
    // Reads the clock: true (and the run stopped) once the step ran too long.
    bool StepOverTime();
    // Past the call depth limit the movie's scripts stop for good.
    void TooDeep();
    // Runs code nested deeper than this thread's stack bears on a stack of
    // its own; too deep when none can be had.
    void OnNewStack(const std::function<void()>& deeper);
    void InstallBuiltins();

    ActionHost& host_;
    int version_;
    Heap heap_;
    Builtins classes_;
    long steps_ = 0;
    size_t made_ = 0;    // data made since the last collection (see Limits.h)
    size_t runMade_ = 0; // data made by the current run
    size_t dataLimit_ = kDefaultDataLimit / kUnitBytes;
    bool exhausted_ = false;
    int callDepthLimit_;
    int nativeDepth_ = 0; // built-ins running, one inside another
    std::chrono::steady_clock::time_point stepStart_;
    double stepTimeLimit_ = 1;
    long clockSteps_ = 0; // actions since the clock was last read
    bool stepStopped_ = false;
    bool collectAfterEveryRun_ = false;
    int runDepth_ = 0;
    bool throwing_ = false;
    bool aborted_ = false;
    Value thrown_;
    std::set<uint8_t> unknownKinds_;
    std::set<std::string> notes_;
    std::vector<Value> globalRegisters_ = std::vector<Value>(4);
    std::vector<Context*> contexts_; // running, for the collector

    struct Timer {
        Value fn, self;
        std::string method;
        std::vector<Value> args;
        double delay = 0, due = 0;
        bool repeat = false;
    };
    std::map<int, Timer> timers_;
    struct Unload {
        uint64_t clip = 0;
        ClipActionList actions;
        Object* members = nullptr;
        uint64_t heldFor = 0;
        uint64_t kept = 0; // the clip kept for it and the clips under it
    };
    std::vector<Unload> unloads_;
    std::vector<Object*> unloading_; // variables of gone clips whose unload handlers run
    int nextTimer_ = 1;
    double now_ = 0;
};

// The built-in classes, one file each.
void InstallObjectClass(ActionInterpreter& in, Builtins& b);
void InstallFunctionClass(ActionInterpreter& in, Builtins& b);
void InstallArrayClass(ActionInterpreter& in, Builtins& b);
void InstallStringClass(ActionInterpreter& in, Builtins& b);
void InstallNumberClasses(ActionInterpreter& in, Builtins& b); // Number, Boolean
void InstallMathClass(ActionInterpreter& in, Builtins& b);
void InstallDateClass(ActionInterpreter& in, Builtins& b);
void InstallGlobalFunctions(ActionInterpreter& in, Builtins& b);
void InstallBroadcaster(ActionInterpreter& in, Builtins& b);
void InstallMovieClipClass(ActionInterpreter& in, Builtins& b);
// The clip a value names (the clip or an object standing for it), or null.
TimelineState* ClipValue(ActionInterpreter& in, const Value& v);
// The clip a method was called on.
inline TimelineState* SelfClip(ActionInterpreter& in, const CallInfo& c) { return ClipValue(in, c.self); }
void InstallInputClasses(ActionInterpreter& in, Builtins& b); // Key, Mouse, Stage
void InstallColorClass(ActionInterpreter& in, Builtins& b);
void InstallSoundClass(ActionInterpreter& in, Builtins& b);
void InstallGeomClasses(ActionInterpreter& in, Builtins& b); // flash.geom
void InstallMovieClipGeometry(ActionInterpreter& in, Builtins& b); // getBounds, hitTest...
void InstallMovieClipDrawing(ActionInterpreter& in, Builtins& b);  // lineTo, beginFill..., setMask
void InstallButtonClass(ActionInterpreter& in, Builtins& b);

// A clip's width or height as its parent sees it, pixels.
double ClipSize(TimelineState& clip, bool height);
// Scales a placed object along one axis to that many pixels.
void SetPlacedSize(const Movie& movie, DisplayObject& o, bool height, double pixels);
// Scales `m` along one axis so that `e`, what it shows through `m`, is that many pixels.
void ScaleToSize(Matrix& m, const Extent& e, bool height, double pixels);
// The mouse in a clip's own space, pixels.
double MouseOf(ActionInterpreter& in, TimelineState& clip, bool y);
void InstallTextFormatClass(ActionInterpreter& in, Builtins& b);
void InstallTextFieldClass(ActionInterpreter& in, Builtins& b); // and MovieClip.createTextField
// Takes off the MovieClip members the movie's file version does not have yet.
void RemoveNewerMovieClipMembers(ActionInterpreter& in, Builtins& b);

} // namespace swf
