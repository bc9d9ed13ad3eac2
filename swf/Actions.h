#pragma once
// Runs action bytecode: timeline control, a stack machine with variables,
// clip paths and functions. Whatever the code does, a run ends within a
// bounded number of steps, stack size and call depth.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "swf/DisplayList.h"
#include "swf/Value.h"

namespace swf {

// What the interpreter needs of the player that runs it.
class ActionHost {
public:
    virtual ~ActionHost() = default;
    virtual TimelineState* Root() = 0;
    virtual int MovieVersion() const = 0;
    virtual bool IsPlaying(const TimelineState& clip) const = 0;
    virtual void SetPlaying(TimelineState& clip, bool playing) = 0;
    // Frames from 0; clamped to the clip's frames.
    virtual void GotoFrame(TimelineState& clip, int frame) = 0;
    // A placement of a clip changed (position, visibility).
    virtual void Changed() = 0;
    virtual void FsCommand(const std::string& command, const std::string& args) = 0;
    virtual void Log(const std::string& line) = 0;
    virtual void StopSounds() {}
};

class ActionInterpreter {
public:
    explicit ActionInterpreter(ActionHost& host) : host_(host) {}

    // Runs a block with `target` as the current clip.
    void Run(const ActionCode& code, TimelineState& target);

    // Lookups by id; null once the clip is gone.
    TimelineState* FindClip(uint64_t id);

private:
    struct Scope;
    struct Context;
    enum class Flow { Next, Return, Abort };

    Value Execute(const ActionCode& code, size_t begin, size_t end, Context& cx, int depth);
    Value Call(const Value& fn, const std::vector<Value>& args, uint64_t thisClip, Context& caller, int depth);
    bool CallClipMethod(TimelineState& clip, const std::string& name, const std::vector<Value>& args, Value& result);

    TimelineState* Resolve(const std::string& path, TimelineState* base, Context& cx);
    TimelineState* Child(TimelineState& clip, const std::string& name);
    Value GetVariable(const std::string& name, Context& cx);
    void SetVariable(const std::string& name, const Value& v, Context& cx);
    Value GetMember(const Value& object, const std::string& name, Context& cx);
    void SetMember(const Value& object, const std::string& name, const Value& v);
    Value GetProperty(TimelineState& clip, int index);
    void SetProperty(TimelineState& clip, int index, const Value& v);
    DisplayObject* PlacementOf(TimelineState& clip);
    int FrameOf(TimelineState& clip, const Value& v, TimelineState** where, Context& cx);
    std::string TargetPath(const TimelineState& clip) const;

    double ToNumber(const Value& v) const;
    std::string ToString(const Value& v);
    bool ToBool(const Value& v) const;
    bool LooseEquals(const Value& a, const Value& b);
    bool SameName(const std::string& a, const std::string& b) const;
    void Unknown(uint8_t code);
    void Note(const std::string& line);

    ActionHost& host_;
    long steps_ = 0;
    std::set<uint8_t> unknownKinds_;
    std::set<std::string> notes_;
    std::vector<Value> globalRegisters_ = std::vector<Value>(4);
};

} // namespace swf
