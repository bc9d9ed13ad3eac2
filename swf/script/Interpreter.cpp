/*
 * Core of the bytecode interpreter: building the built-in classes, counting the work and data
 * scripts make, and collecting the heap. Allocation helpers report data units to Made, which adds
 * them to a per-run total and a total since the last collection; built-ins report work to Spend,
 * which reads the clock only after a batch of units. Each entry from the player goes through
 * GuardedRun, whose BeginRun/EndRun pair nests, so only the outermost run resets the counters and,
 * at its end, may collect. MaybeCollect marks what built-ins, timers, unloads and shown clips
 * reach, then weighs what survives against the data limit and stops the movie's scripts for good
 * when it is over.
 */
#include "swf/script/Interpreter.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "host/ThreadStack.h"
#include "swf/LogRow.h"
#include "swf/Drawing.h"
#include "swf/TextField.h"
#include "swf/script/Context.h"
#include "swf/script/Limits.h"

namespace swf {

namespace {
const char* const kTooMuchData = "SWF: a script made too much data and was stopped";
const char* const kFailed = "SWF: a script failed and was stopped: ";
} // namespace

// version_ is declared before heap_, so it is already set when heap_'s argument reads it; the
// host's call depth is clamped to at least 1 and at most kMaxCallDepth.
ActionInterpreter::ActionInterpreter(ActionHost& host)
    : host_(host), version_(host.MovieVersion()), heap_(version_ < 7),
      callDepthLimit_(std::max(1, std::min(host.CallDepthLimit(), kMaxCallDepth)))
{
    InstallBuiltins();
    // Starts the first step's clock so scripts run before the player's first BeginStep are timed.
    BeginStep();
}

ActionInterpreter::~ActionInterpreter() = default;

void ActionInterpreter::InstallBuiltins()
{
    Builtins& b = classes_;
    // Object.prototype is made directly on the heap because NewObject would give a null prototype
    // Object.prototype itself. Function.prototype and the global object must exist before any
    // installer calls NewFunction or Hidden on them.
    b.object = heap_.Make(Object::Kind::Plain, nullptr);
    b.function = heap_.Make(Object::Kind::Plain, b.object);
    b.function->native = [](ActionInterpreter&, CallInfo&) { return Value(); };
    b.global = heap_.Make(Object::Kind::Plain, b.object);
    InstallObjectClass(*this, b);
    InstallFunctionClass(*this, b);
    InstallArrayClass(*this, b);
    InstallStringClass(*this, b);
    InstallNumberClasses(*this, b);
    InstallMathClass(*this, b);
    InstallDateClass(*this, b);
    InstallGlobalFunctions(*this, b);
    // The broadcaster must be installed before the input classes, which call its `initialize`.
    InstallBroadcaster(*this, b);
    InstallMovieClipClass(*this, b);
    InstallMovieClipGeometry(*this, b);
    InstallMovieClipDrawing(*this, b);
    InstallButtonClass(*this, b);
    InstallInputClasses(*this, b);
    InstallColorClass(*this, b);
    InstallSoundClass(*this, b);
    InstallGeomClasses(*this, b);
    InstallTextFormatClass(*this, b);
    InstallTextFieldClass(*this, b);
    // This runs last because it removes MovieClip members the installers above added.
    RemoveNewerMovieClipMembers(*this, b);
}

void ActionInterpreter::Note(const std::string& line)
{
    // Lines may quote the movie's text (a name, an address, a thrown value).
    const std::string row = CutLogRow(line);
    // Each distinct line is logged once, and after kMaxLogLines distinct lines nothing more is
    // logged.
    if (notes_.size() >= kMaxLogLines || !notes_.insert(row).second)
        return;
    host_.Log(row);
}

void ActionInterpreter::Unknown(uint8_t code)
{
    // One line per distinct unknown action code, however often it occurs.
    if (unknownKinds_.insert(code).second) {
        char text[64];
        std::snprintf(text, sizeof text, "SWF: skipped action 0x%02X", code);
        Note(text);
    }
}

void ActionInterpreter::CutToLimit(std::string& s)
{
    if (s.size() > kMaxString) {
        Note("SWF: a script made a string longer than the limit; it was cut");
        s.resize(kMaxString);
    }
}

std::string ActionInterpreter::Capped(std::string s)
{
    CutToLimit(s);
    // Units are counted after the cut, so one capped string counts at most kMaxString /
    // kUnitBytes.
    Made(s.size() / kUnitBytes);
    return s;
}

Object* ActionInterpreter::NewObject(Object* proto)
{
    // Past the object cap the object is still made and returned, but the run is stopped; the check
    // on aborted_ keeps it to one log line per run.
    if (heap_.Count() >= kMaxObjects && !aborted_) {
        Note("SWF: a script made too many objects and was stopped");
        aborted_ = true;
    }
    Made(kObjectUnits);
    return heap_.Make(Object::Kind::Plain, proto ? proto : classes_.object);
}

Object* ActionInterpreter::NewArray(std::vector<Value> items)
{
    Object* a = NewObject(classes_.array);
    a->kind = Object::Kind::Array;
    // Each item counts one unit on top of the object's own units.
    Made(items.size());
    a->items = std::move(items);
    return a;
}

Object* ActionInterpreter::NewFunction(Native native, Object* prototype)
{
    Object* f = NewObject(classes_.function);
    f->kind = Object::Kind::Function;
    f->native = native;
    // Links the prototype and its constructor both ways, each hidden from enumeration.
    if (prototype) {
        Hidden(f, "prototype", Value::Of(prototype));
        Hidden(prototype, "constructor", Value::Of(f));
    }
    return f;
}

void ActionInterpreter::Method(Object* target, const std::string& name, Native native)
{
    Hidden(target, name, Value::Of(NewFunction(native)));
}

void ActionInterpreter::Hidden(Object* target, const std::string& name, const Value& v)
{
    // Looks up by the normalized key but adds under the given name; an existing property keeps its
    // other flags and only gains kDontEnum.
    const std::string key = Key(name);
    Property* p = target->Find(key);
    if (!p)
        p = &AddProperty(*target, name);
    p->value = v;
    p->flags |= kDontEnum;
}

Property& ActionInterpreter::AddProperty(Object& o, const std::string& name)
{
    Property& p = o.Add(name);
    Made(PropertyUnits(p));
    return p;
}

void ActionInterpreter::Run(const ActionCode& code, TimelineState& target)
{
    // A movie whose scripts were stopped for good runs no more code.
    if (!code || code->empty() || exhausted_)
        return;
    GuardedRun([&] {
        Context cx;
        // The run starts with both its current and original clip set to `target`, and uses the
        // shared global registers.
        cx.target = cx.original = target.id;
        cx.registers = &globalRegisters_;
        Execute(code, 0, code->size(), cx, 0);
    });
}

void ActionInterpreter::Made(size_t units)
{
    made_ += units;
    runMade_ += units;
    // The data limit applies per run (runMade_), while made_ only drives when MaybeCollect runs.
    if (runMade_ > dataLimit_ && !aborted_) {
        Note(kTooMuchData);
        aborted_ = true;
    }
}

void ActionInterpreter::BeginStep()
{
    stepStart_ = std::chrono::steady_clock::now();
    stepTimeLimit_ = host_.StepTimeLimit();
    clockSteps_ = 0;
    stepStopped_ = false;
}

bool ActionInterpreter::StepOverTime()
{
    // Resetting the count means the clock is read again only after another kStepsPerClockReading
    // units.
    clockSteps_ = 0;
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - stepStart_;
    if (ran.count() <= stepTimeLimit_)
        return false;
    Note("SWF: the movie's scripts ran longer than the time limit of one step and were stopped");
    stepStopped_ = true;
    aborted_ = true;
    return true;
}

bool ActionInterpreter::Spend(size_t units)
{
    if (aborted_)
        return true;
    // One call adds at most kStepsPerClockReading, which is enough to force a clock reading, so a
    // huge unit count cannot overflow clockSteps_.
    clockSteps_ += static_cast<long>(std::min<size_t>(units, kStepsPerClockReading));
    return clockSteps_ >= kStepsPerClockReading && StepOverTime();
}

SharedText ActionInterpreter::WalkedText(const Value& v)
{
    // A string value's shared text is returned without a copy; other values are converted first.
    SharedText s = v.type == Value::Type::String ? v.string : SharedText(ToString(v));
    Spend(s.size() / kTextBytesPerStep);
    return s;
}

bool ActionInterpreter::ResizeArray(Object& a, size_t size)
{
    const size_t had = a.items.size();
    // Growing and shrinking both cost the difference in length, so 10 to 15 and 15 to 10 each
    // spend 5, but only growth is counted as data.
    if (Spend(size > had ? size - had : had - size))
        return false;
    if (size > had)
        Made(size - had);
    // Made may have just stopped the run, so this is checked again before resizing.
    if (aborted_)
        return false;
    a.items.resize(size);
    return true;
}

void ActionInterpreter::SeekFrame(TimelineState& clip, int frame)
{
    host_.GotoFrame(clip, frame);
    // A full batch of units forces Spend to read the clock after every seek.
    Spend(kStepsPerClockReading);
}

void ActionInterpreter::OnNewStack(const std::function<void()>& deeper)
{
    if (!host::RunOnNewStack(kScriptStackBytes, deeper))
        TooDeep();
}

void ActionInterpreter::TooDeep()
{
    Note("SWF: script calls nested too deeply; the movie's scripts are stopped");
    // exhausted_ is never cleared here, so Run and BeginRun refuse every later run.
    exhausted_ = true;
    aborted_ = true;
}

void ActionInterpreter::BeginRun()
{
    // Only the outermost run resets the counters; nested runs share the step count and data total
    // of the run that contains them.
    if (runDepth_++ > 0)
        return;
    steps_ = 0;
    runMade_ = 0;
    // A step out of time, or a movie whose scripts were stopped, runs none.
    aborted_ = stepStopped_ || exhausted_;
    throwing_ = false;
}

void ActionInterpreter::GuardedRun(const std::function<void()>& body)
{
    BeginRun();
    // Nothing a run raises leaves it: the step's scripts stop and the movie goes on.
    const auto stop = [&](const std::string& line) {
        Note(line);
        aborted_ = true;
        stepStopped_ = true;
    };
    try {
        body();
    } catch (const std::bad_alloc&) {
        stop(kTooMuchData);
    } catch (const std::length_error&) {
        stop(kTooMuchData);
    } catch (const std::exception& e) {
        stop(kFailed + std::string(e.what()));
    }
    EndRun();
}

void ActionInterpreter::EndRun()
{
    // Only the outermost run reports an uncaught throw and may collect.
    if (--runDepth_ > 0)
        return;
    if (throwing_)
        Note("SWF: a script threw a value nothing caught: " + ToString(thrown_));
    throwing_ = false;
    thrown_ = Value();
    aborted_ = false;
    MaybeCollect();
}

void ActionInterpreter::MaybeCollect()
{
    // Collection waits for kCollectEvery units or a twentieth of the data limit, whichever is
    // smaller (a limit of 1000 units collects after 50), unless the object cap is reached or the
    // host asks for a collection after every run.
    if (made_ < std::min(kCollectEvery, dataLimit_ / 20) && heap_.Count() < kMaxObjects && !collectAfterEveryRun_)
        return;
    made_ = 0;
    std::vector<TimelineState*> clips;
    if (TimelineState* root = host_.Root())
        clips.push_back(root);
    for (TimelineState* leaving : host_.Leaving())
        clips.push_back(leaving);
    // What scripts made on the stage (drawings, fields' text, names) is
    // held as long as its clip or field is: it counts with the heap's data.
    size_t stageBytes = 0;
    // Drawings and fields can be shared by clips, so each block of data is counted once by its
    // address.
    std::unordered_set<const void*> stageData; // shared by clips: counted once
    const auto hold = [&](const void* data, size_t bytes) {
        if (stageData.insert(data).second)
            stageBytes += bytes;
    };
    heap_.Collect([&](const std::function<void(const Value&)>& value, const std::function<void(Object*)>& object) {
        for (Object* o : {classes_.global, classes_.object, classes_.function, classes_.array, classes_.string,
                          classes_.number, classes_.boolean, classes_.date, classes_.movieClip, classes_.broadcaster,
                          classes_.button, classes_.textField, classes_.textFormat})
            object(o);
        for (const Value& v : globalRegisters_)
            value(v);
        for (const Unload& u : unloads_)
            object(u.members);
        for (Object* o : unloading_)
            object(o);
        for (const auto& entry : timers_) {
            value(entry.second.fn);
            value(entry.second.self);
            for (const Value& v : entry.second.args)
                value(v);
        }
        // Everything shown, by the walk frames are run by: whatever kind of
        // object scripts can reach there keeps its data.
        while (!clips.empty()) {
            TimelineState* t = clips.back();
            clips.pop_back();
            object(t->members);
            if (t->drawing)
                hold(t->drawing.get(), t->drawing->HeldBytes());
            t->ForEachShown([&](DisplayObject& o) {
                // Each placed object's name is counted kNameCopies times toward held stage data.
                stageBytes += o.place.name.size() * kNameCopies;
                object(o.script);
                if (o.field) {
                    object(o.field->members);
                    hold(o.field.get(), o.field->HeldBytes());
                }
                if (TimelineState* clip = o.ScriptClip())
                    clips.push_back(clip);
            });
        }
    });
    // What is still held after a collection counts against the cap.
    size_t retained = stageBytes / kUnitBytes;
    std::set<const ConstantPool*> pools; // shared by functions: counted once
    std::unordered_set<const void*> texts; // shared by values: counted once
    const auto text = [&](const Value& v) {
        // Only strings of at least one unit are counted, each shared text once by its identity.
        if (v.string.size() >= kUnitBytes && texts.insert(v.string.Identity()).second)
            retained += v.string.size() / kUnitBytes;
    };
    heap_.ForEach([&](const Object& o) {
        retained += kObjectUnits + o.items.size();
        // A constant pool shared by several functions counts once.
        if (o.script && o.script->constants && pools.insert(o.script->constants.get()).second)
            retained += 1 + o.script->constants->strings.size() / kConstantsPerUnit;
        for (const Property& p : o.props) {
            retained += PropertyUnits(p);
            text(p.value);
        }
        for (const Value& v : o.items)
            text(v);
    });
    // Going over leaves the heap as it is but sets exhausted_, which stops every later run.
    if (retained > dataLimit_ || heap_.Count() >= kMaxObjects) {
        Note("SWF: the movie's scripts hold too much memory; they are stopped");
        exhausted_ = true;
    }
}

} // namespace swf
