#include "swf/Actions.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "swf/BitReader.h"

namespace swf {

namespace {
constexpr long kMaxSteps = 1000000;
constexpr size_t kMaxStack = 65536;
constexpr int kMaxCallDepth = 64;
constexpr size_t kMaxLogLines = 64;
constexpr size_t kMaxVariables = 4096;
constexpr size_t kMaxString = 1u << 20;

const char* const kPropertyNames[] = {"_x",        "_y",       "_xscale",     "_yscale",    "_currentframe", "_totalframes",
                                      "_alpha",    "_visible", "_width",      "_height",    "_rotation",     "_target",
                                      "_framesloaded", "_name", "_droptarget", "_url",      "_highquality",  "_focusrect",
                                      "_soundbuftime", "_quality", "_xmouse",  "_ymouse"};
constexpr int kPropertyCount = sizeof kPropertyNames / sizeof kPropertyNames[0];

int PropertyIndex(const std::string& name)
{
    for (int i = 0; i < kPropertyCount; ++i)
        if (strcasecmp(name.c_str(), kPropertyNames[i]) == 0)
            return i;
    return -1;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string NumberText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0)
        return "0";
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
}

int32_t ToInt32(double d)
{
    if (!std::isfinite(d))
        return 0;
    const double m = std::fmod(std::trunc(d), 4294967296.0);
    const double u = m < 0 ? m + 4294967296.0 : m;
    return static_cast<int32_t>(static_cast<uint32_t>(u));
}

std::string ReadString(const std::vector<uint8_t>& code, size_t& pos, size_t end)
{
    size_t stop = pos;
    while (stop < end && code[stop] != 0)
        ++stop;
    std::string s(reinterpret_cast<const char*>(code.data()) + pos, stop - pos);
    pos = stop < end ? stop + 1 : end;
    return s;
}
} // namespace

struct ActionInterpreter::Scope {
    std::map<std::string, Value> locals;
    std::vector<Value> registers;
    uint64_t thisClip = 0;
};

struct ActionInterpreter::Context {
    uint64_t target = 0;   // the current clip of timeline actions
    uint64_t original = 0; // what SetTarget "" goes back to
    Scope* scope = nullptr;
    std::vector<std::string> constants;
    std::vector<Value> stack;
    bool aborted = false;

    Value Pop()
    {
        if (stack.empty())
            return Value();
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
};

void ActionInterpreter::Note(const std::string& line)
{
    if (notes_.size() >= kMaxLogLines || !notes_.insert(line).second)
        return;
    host_.Log(line);
}

void ActionInterpreter::Unknown(uint8_t code)
{
    if (unknownKinds_.insert(code).second) {
        char text[64];
        std::snprintf(text, sizeof text, "SWF: skipped action 0x%02X", code);
        Note(text);
    }
}

bool ActionInterpreter::SameName(const std::string& a, const std::string& b) const
{
    return host_.MovieVersion() >= 7 ? a == b : strcasecmp(a.c_str(), b.c_str()) == 0;
}

TimelineState* ActionInterpreter::FindClip(uint64_t id)
{
    TimelineState* root = host_.Root();
    if (!root || id == 0)
        return nullptr;
    std::vector<TimelineState*> todo{root};
    while (!todo.empty()) {
        TimelineState* t = todo.back();
        todo.pop_back();
        if (t->id == id)
            return t;
        for (auto& entry : t->MutableObjects())
            if (entry.second.sprite)
                todo.push_back(entry.second.sprite.get());
    }
    return nullptr;
}

TimelineState* ActionInterpreter::Child(TimelineState& clip, const std::string& name)
{
    if (name.empty())
        return nullptr;
    for (auto& entry : clip.MutableObjects())
        if (entry.second.sprite && SameName(entry.second.sprite->name, name))
            return entry.second.sprite.get();
    return nullptr;
}

TimelineState* ActionInterpreter::Resolve(const std::string& path, TimelineState* base, Context& cx)
{
    if (!base)
        return nullptr;
    TimelineState* t = base;
    size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        t = host_.Root();
        pos = 1;
    }
    while (t && pos <= path.size()) {
        size_t stop = path.find_first_of("/.", pos);
        if (stop == std::string::npos)
            stop = path.size();
        const std::string part = path.substr(pos, stop - pos);
        if (stop + 1 < path.size() && path.compare(stop, 2, "..") == 0 && part.empty()) {
            t = t->parent;
            pos = stop + 3;
            continue;
        }
        pos = stop + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            t = t->parent;
        else if (SameName(part, "_root") || SameName(part, "_level0"))
            t = host_.Root();
        else if (SameName(part, "_parent"))
            t = t->parent;
        else if (part == "this")
            t = cx.scope && cx.scope->thisClip ? FindClip(cx.scope->thisClip) : t;
        else
            t = Child(*t, part);
    }
    return t;
}

DisplayObject* ActionInterpreter::PlacementOf(TimelineState& clip)
{
    if (!clip.parent)
        return nullptr;
    for (auto& entry : clip.parent->MutableObjects())
        if (entry.second.sprite.get() == &clip)
            return &entry.second;
    return nullptr;
}

std::string ActionInterpreter::TargetPath(const TimelineState& clip) const
{
    std::string path;
    for (const TimelineState* t = &clip; t && t->parent; t = t->parent)
        path = "/" + t->name + path;
    return path.empty() ? "/" : path;
}

Value ActionInterpreter::GetProperty(TimelineState& clip, int index)
{
    DisplayObject* o = PlacementOf(clip);
    switch (index) {
    case 0:
        return Value::Number(o ? o->place.matrix.tx / 20.0 : 0);
    case 1:
        return Value::Number(o ? o->place.matrix.ty / 20.0 : 0);
    case 4:
        return Value::Number(clip.CurrentFrame() + 1);
    case 5:
    case 12:
        return Value::Number(clip.FrameCount());
    case 7:
        return Value::Bool(o ? o->place.visible : true);
    case 11:
        return Value::String(TargetPath(clip));
    case 13:
        return Value::String(clip.name);
    default:
        return Value();
    }
}

void ActionInterpreter::SetProperty(TimelineState& clip, int index, const Value& v)
{
    DisplayObject* o = PlacementOf(clip);
    if (!o)
        return;
    const double n = ToNumber(v);
    switch (index) {
    case 0:
        if (std::isfinite(n))
            o->place.matrix.tx = n * 20;
        break;
    case 1:
        if (std::isfinite(n))
            o->place.matrix.ty = n * 20;
        break;
    case 7:
        o->place.visible = ToBool(v);
        break;
    case 13:
        clip.name = ToString(v);
        o->place.name = clip.name;
        return;
    default:
        return;
    }
    host_.Changed();
}

double ActionInterpreter::ToNumber(const Value& v) const
{
    switch (v.type) {
    case Value::Type::Undefined:
    case Value::Type::Null:
        return host_.MovieVersion() >= 7 ? NAN : 0;
    case Value::Type::Bool:
        return v.boolean ? 1 : 0;
    case Value::Type::Number:
        return v.number;
    case Value::Type::String: {
        const char* s = v.string.c_str();
        while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
            ++s;
        if (*s == 0)
            return host_.MovieVersion() >= 5 ? NAN : 0;
        char* stop = nullptr;
        const double d = (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) ? static_cast<double>(std::strtoll(s, &stop, 16))
                                                                        : std::strtod(s, &stop);
        while (stop && (*stop == ' ' || *stop == '\t' || *stop == '\n' || *stop == '\r'))
            ++stop;
        if (!stop || *stop != 0)
            return host_.MovieVersion() >= 5 ? NAN : 0;
        return d;
    }
    default:
        return NAN;
    }
}

std::string ActionInterpreter::ToString(const Value& v)
{
    switch (v.type) {
    case Value::Type::Undefined:
        return host_.MovieVersion() >= 7 ? "undefined" : "";
    case Value::Type::Null:
        return "null";
    case Value::Type::Bool:
        return v.boolean ? "true" : "false";
    case Value::Type::Number:
        return NumberText(v.number);
    case Value::Type::String:
        return v.string;
    case Value::Type::Clip: {
        TimelineState* t = FindClip(v.clip);
        if (!t)
            return "";
        std::string path = "_level0";
        std::vector<std::string> names;
        for (const TimelineState* p = t; p && p->parent; p = p->parent)
            names.push_back(p->name);
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            path += "." + *it;
        return path;
    }
    case Value::Type::Function:
        return "[type Function]";
    }
    return "";
}

bool ActionInterpreter::ToBool(const Value& v) const
{
    switch (v.type) {
    case Value::Type::Bool:
        return v.boolean;
    case Value::Type::Number:
        return v.number != 0 && !std::isnan(v.number);
    case Value::Type::String:
        if (host_.MovieVersion() >= 7)
            return !v.string.empty();
        else {
            const double d = ToNumber(v);
            return d != 0 && !std::isnan(d);
        }
    case Value::Type::Clip:
    case Value::Type::Function:
        return true;
    default:
        return false;
    }
}

bool ActionInterpreter::LooseEquals(const Value& a, const Value& b)
{
    using T = Value::Type;
    const bool aNone = a.type == T::Undefined || a.type == T::Null;
    const bool bNone = b.type == T::Undefined || b.type == T::Null;
    if (aNone || bNone)
        return aNone && bNone;
    if (a.type == b.type) {
        switch (a.type) {
        case T::Bool:
            return a.boolean == b.boolean;
        case T::Number:
            return a.number == b.number;
        case T::String:
            return a.string == b.string;
        case T::Clip:
            return a.clip == b.clip;
        case T::Function:
            return a.function == b.function;
        default:
            return true;
        }
    }
    if (a.type == T::Clip || b.type == T::Clip || a.type == T::Function || b.type == T::Function)
        return false;
    return ToNumber(a) == ToNumber(b);
}

Value ActionInterpreter::GetMember(const Value& object, const std::string& name, Context&)
{
    if (object.type == Value::Type::String && name == "length")
        return Value::Number(static_cast<double>(object.string.size()));
    if (object.type != Value::Type::Clip)
        return Value();
    TimelineState* t = FindClip(object.clip);
    if (!t)
        return Value();
    const int property = PropertyIndex(name);
    if (property >= 0)
        return GetProperty(*t, property);
    if (SameName(name, "_parent"))
        return t->parent ? Value::Clip(t->parent->id) : Value();
    for (auto& [key, value] : t->variables)
        if (SameName(key, name))
            return value;
    if (TimelineState* child = Child(*t, name))
        return Value::Clip(child->id);
    return Value();
}

void ActionInterpreter::SetMember(const Value& object, const std::string& name, const Value& v)
{
    if (object.type != Value::Type::Clip)
        return;
    TimelineState* t = FindClip(object.clip);
    if (!t)
        return;
    const int property = PropertyIndex(name);
    if (property >= 0) {
        SetProperty(*t, property, v);
        return;
    }
    for (auto& [key, value] : t->variables)
        if (SameName(key, name)) {
            value = v;
            return;
        }
    if (t->variables.size() < kMaxVariables)
        t->variables[name] = v;
}

Value ActionInterpreter::GetVariable(const std::string& name, Context& cx)
{
    TimelineState* target = FindClip(cx.target);
    const size_t colon = name.rfind(':');
    const size_t dot = name.rfind('.');
    if (colon != std::string::npos || (dot != std::string::npos && dot > 0 && name.find('/') == std::string::npos)) {
        const size_t split = colon != std::string::npos ? colon : dot;
        TimelineState* owner = Resolve(name.substr(0, split), target, cx);
        return owner ? GetMember(Value::Clip(owner->id), name.substr(split + 1), cx) : Value();
    }
    if (name.find('/') != std::string::npos) {
        TimelineState* clip = Resolve(name, target, cx);
        return clip ? Value::Clip(clip->id) : Value();
    }
    if (cx.scope) {
        auto it = cx.scope->locals.find(name);
        if (it != cx.scope->locals.end())
            return it->second;
    }
    if (name == "this") {
        const uint64_t self = cx.scope && cx.scope->thisClip ? cx.scope->thisClip : cx.target;
        return FindClip(self) ? Value::Clip(self) : Value();
    }
    if (SameName(name, "_root") || SameName(name, "_level0"))
        return host_.Root() ? Value::Clip(host_.Root()->id) : Value();
    if (!target)
        return Value();
    if (SameName(name, "_parent"))
        return target->parent ? Value::Clip(target->parent->id) : Value();
    return GetMember(Value::Clip(target->id), name, cx);
}

void ActionInterpreter::SetVariable(const std::string& name, const Value& v, Context& cx)
{
    TimelineState* target = FindClip(cx.target);
    const size_t colon = name.rfind(':');
    const size_t dot = name.rfind('.');
    if (colon != std::string::npos || (dot != std::string::npos && dot > 0)) {
        const size_t split = colon != std::string::npos ? colon : dot;
        if (TimelineState* owner = Resolve(name.substr(0, split), target, cx))
            SetMember(Value::Clip(owner->id), name.substr(split + 1), v);
        return;
    }
    if (cx.scope) {
        auto it = cx.scope->locals.find(name);
        if (it != cx.scope->locals.end()) {
            it->second = v;
            return;
        }
    }
    if (target)
        SetMember(Value::Clip(target->id), name, v);
}

int ActionInterpreter::FrameOf(TimelineState& clip, const Value& v, TimelineState** where, Context& cx)
{
    *where = &clip;
    if (v.type != Value::Type::String) {
        const double d = ToNumber(v);
        return std::isfinite(d) ? static_cast<int>(std::max(-1.0, std::min(1e9, std::floor(d)))) - 1 : -1;
    }
    std::string text = v.string;
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        *where = Resolve(text.substr(0, colon), &clip, cx);
        text = text.substr(colon + 1);
        if (!*where)
            return -1;
    }
    const double d = ToNumber(Value::String(text));
    if (!std::isnan(d))
        return static_cast<int>(std::max(-1.0, std::min(1e9, std::floor(d)))) - 1;
    const auto& frames = (*where)->GetTimeline().frames;
    for (size_t f = 0; f < frames.size(); ++f)
        if (!frames[f].label.empty() && strcasecmp(frames[f].label.c_str(), text.c_str()) == 0)
            return static_cast<int>(f);
    return -1;
}

bool ActionInterpreter::CallClipMethod(TimelineState& clip, const std::string& name, const std::vector<Value>& args,
                                       Value& result)
{
    result = Value();
    const std::string method = Lower(name);
    Context cx;
    cx.target = clip.id;
    if (method == "play") {
        host_.SetPlaying(clip, true);
    } else if (method == "stop") {
        host_.SetPlaying(clip, false);
    } else if (method == "nextframe" || method == "prevframe") {
        host_.SetPlaying(clip, false);
        host_.GotoFrame(clip, clip.CurrentFrame() + (method == "nextframe" ? 1 : -1));
    } else if (method == "gotoandplay" || method == "gotoandstop") {
        TimelineState* where = nullptr;
        const int frame = FrameOf(clip, args.empty() ? Value() : args[0], &where, cx);
        if (!where)
            return true;
        host_.SetPlaying(*where, method == "gotoandplay");
        if (frame >= 0)
            host_.GotoFrame(*where, frame);
    } else {
        return false;
    }
    return true;
}

void ActionInterpreter::Run(const ActionCode& code, TimelineState& target)
{
    if (!code || code->empty())
        return;
    steps_ = 0;
    Context cx;
    cx.target = cx.original = target.id;
    Execute(code, 0, code->size(), cx, 0);
}

Value ActionInterpreter::Call(const Value& fn, const std::vector<Value>& args, uint64_t thisClip, Context& caller,
                              int depth)
{
    if (fn.type != Value::Type::Function || !fn.function)
        return Value();
    if (depth >= kMaxCallDepth) {
        Note("SWF: script calls nested too deeply; the call is skipped");
        return Value();
    }
    const Function& f = *fn.function;
    Scope scope;
    scope.thisClip = thisClip ? thisClip : f.definedIn;
    Context cx;
    cx.target = cx.original = FindClip(f.definedIn) ? f.definedIn : caller.target;
    cx.scope = &scope;
    cx.constants = caller.constants;
    if (f.v2) {
        scope.registers.resize(static_cast<size_t>(f.registerCount) + 1);
        size_t r = 1;
        const auto preload = [&](const Value& v) {
            if (r < scope.registers.size())
                scope.registers[r] = v;
            ++r;
        };
        TimelineState* self = FindClip(scope.thisClip);
        if (f.flags & 0x0001)
            preload(self ? Value::Clip(self->id) : Value());
        if (f.flags & 0x0004)
            preload(Value());
        if (f.flags & 0x0010)
            preload(Value());
        if (f.flags & 0x0040)
            preload(host_.Root() ? Value::Clip(host_.Root()->id) : Value());
        if (f.flags & 0x0080)
            preload(self && self->parent ? Value::Clip(self->parent->id) : Value());
        if (f.flags & 0x0100)
            preload(Value());
    } else {
        scope.registers.resize(4);
    }
    for (size_t i = 0; i < f.params.size(); ++i) {
        const Value v = i < args.size() ? args[i] : Value();
        const uint8_t reg = i < f.paramRegisters.size() ? f.paramRegisters[i] : 0;
        if (reg != 0 && reg < scope.registers.size())
            scope.registers[reg] = v;
        else
            scope.locals[f.params[i]] = v;
    }
    Value result = Execute(f.code, f.begin, f.end, cx, depth + 1);
    if (cx.aborted)
        caller.aborted = true;
    return result;
}

Value ActionInterpreter::Execute(const ActionCode& codeRef, size_t begin, size_t end, Context& cx, int depth)
{
    const std::vector<uint8_t>& code = *codeRef;
    end = std::min(end, code.size());
    std::vector<Value>& registers = cx.scope ? cx.scope->registers : globalRegisters_;
    const int version = host_.MovieVersion();
    size_t pc = begin;
    const auto push = [&](Value v) {
        if (cx.stack.size() < kMaxStack)
            cx.stack.push_back(std::move(v));
    };
    const auto target = [&]() { return FindClip(cx.target); };
    const auto popArgs = [&]() {
        const double n = ToNumber(cx.Pop());
        const size_t count = std::isfinite(n) && n > 0 ? static_cast<size_t>(std::min<double>(n, cx.stack.size())) : 0;
        std::vector<Value> args;
        for (size_t i = 0; i < count; ++i)
            args.push_back(cx.Pop());
        return args;
    };
    const auto pushBool = [&](bool b) { push(version >= 5 ? Value::Bool(b) : Value::Number(b ? 1 : 0)); };

    while (pc < end && !cx.aborted) {
        if (++steps_ > kMaxSteps) {
            Note("SWF: a script ran too long and was stopped");
            cx.aborted = true;
            break;
        }
        const uint8_t op = code[pc++];
        if (op == 0)
            break;
        size_t length = 0;
        if (op >= 0x80) {
            if (pc + 2 > end)
                break;
            length = code[pc] | (code[pc + 1] << 8);
            pc += 2;
            if (pc + length > end)
                break;
        }
        const size_t body = pc;
        const size_t next = pc + length;
        pc = next;
        switch (op) {
        case 0x04: // NextFrame
        case 0x05: // PrevFrame
            if (TimelineState* t = target()) {
                host_.SetPlaying(*t, false);
                host_.GotoFrame(*t, t->CurrentFrame() + (op == 0x04 ? 1 : -1));
            }
            break;
        case 0x06: // Play
        case 0x07: // Stop
            if (TimelineState* t = target())
                host_.SetPlaying(*t, op == 0x06);
            break;
        case 0x08: // ToggleQuality
            break;
        case 0x09: // StopSounds
            host_.StopSounds();
            break;
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x3F: { // Add, Subtract, Multiply, Divide, Modulo
            const double b = ToNumber(cx.Pop()), a = ToNumber(cx.Pop());
            double r = 0;
            switch (op) {
            case 0x0A: r = a + b; break;
            case 0x0B: r = a - b; break;
            case 0x0C: r = a * b; break;
            case 0x0D: r = a / b; break;
            default: r = std::fmod(a, b); break;
            }
            push(Value::Number(r));
            break;
        }
        case 0x0E: { // Equals
            const double b = ToNumber(cx.Pop()), a = ToNumber(cx.Pop());
            pushBool(a == b);
            break;
        }
        case 0x0F: { // Less
            const double b = ToNumber(cx.Pop()), a = ToNumber(cx.Pop());
            pushBool(a < b);
            break;
        }
        case 0x10:
        case 0x11: { // And, Or
            const bool b = ToBool(cx.Pop()), a = ToBool(cx.Pop());
            pushBool(op == 0x10 ? (a && b) : (a || b));
            break;
        }
        case 0x12: // Not
            pushBool(!ToBool(cx.Pop()));
            break;
        case 0x13:
        case 0x29:
        case 0x68: { // StringEquals, StringLess, StringGreater
            const std::string b = ToString(cx.Pop()), a = ToString(cx.Pop());
            pushBool(op == 0x13 ? a == b : op == 0x29 ? a < b : a > b);
            break;
        }
        case 0x14: // StringLength
            push(Value::Number(static_cast<double>(ToString(cx.Pop()).size())));
            break;
        case 0x15: { // StringExtract
            const double count = ToNumber(cx.Pop()), index = ToNumber(cx.Pop());
            const std::string s = ToString(cx.Pop());
            const double from = std::isfinite(index) ? std::max(0.0, index - 1) : 0;
            if (from >= s.size() || !(count > 0)) {
                push(Value::String(""));
                break;
            }
            const size_t n = std::isfinite(count) ? static_cast<size_t>(std::min<double>(count, s.size())) : s.size();
            push(Value::String(s.substr(static_cast<size_t>(from), n)));
            break;
        }
        case 0x17: // Pop
            cx.Pop();
            break;
        case 0x18: { // ToInteger
            const double d = ToNumber(cx.Pop());
            push(Value::Number(std::isfinite(d) ? std::trunc(d) : (std::isnan(d) ? 0 : d)));
            break;
        }
        case 0x1C: // GetVariable
            push(GetVariable(ToString(cx.Pop()), cx));
            break;
        case 0x1D: { // SetVariable
            const Value v = cx.Pop();
            SetVariable(ToString(cx.Pop()), v, cx);
            break;
        }
        case 0x20: { // SetTarget2
            const Value v = cx.Pop();
            if (v.type == Value::Type::Clip) {
                cx.target = v.clip;
            } else {
                const std::string path = ToString(v);
                TimelineState* base = FindClip(cx.original);
                TimelineState* t = path.empty() ? base : Resolve(path, base, cx);
                cx.target = t ? t->id : 0;
            }
            break;
        }
        case 0x21: { // StringAdd
            const std::string b = ToString(cx.Pop()), a = ToString(cx.Pop());
            push(Value::String((a + b).substr(0, kMaxString)));
            break;
        }
        case 0x22: { // GetProperty
            const double index = ToNumber(cx.Pop());
            const Value where = cx.Pop();
            TimelineState* t = where.type == Value::Type::Clip ? FindClip(where.clip) : Resolve(ToString(where), target(), cx);
            push(t && index >= 0 && index < kPropertyCount ? GetProperty(*t, static_cast<int>(index)) : Value());
            break;
        }
        case 0x23: { // SetProperty
            const Value v = cx.Pop();
            const double index = ToNumber(cx.Pop());
            const Value where = cx.Pop();
            TimelineState* t = where.type == Value::Type::Clip ? FindClip(where.clip) : Resolve(ToString(where), target(), cx);
            if (t && index >= 0 && index < kPropertyCount)
                SetProperty(*t, static_cast<int>(index), v);
            break;
        }
        case 0x26: // Trace
            cx.Pop();
            break;
        case 0x34: { // GetTime
            static const auto start = std::chrono::steady_clock::now();
            push(Value::Number(static_cast<double>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count())));
            break;
        }
        case 0x3C: { // DefineLocal
            const Value v = cx.Pop();
            const std::string name = ToString(cx.Pop());
            if (cx.scope)
                cx.scope->locals[name] = v;
            else
                SetVariable(name, v, cx);
            break;
        }
        case 0x41: { // DefineLocal2
            const std::string name = ToString(cx.Pop());
            if (cx.scope)
                cx.scope->locals.emplace(name, Value());
            break;
        }
        case 0x3D: { // CallFunction
            const std::string name = ToString(cx.Pop());
            const std::vector<Value> args = popArgs();
            const Value fn = GetVariable(name, cx);
            Value result;
            if (fn.type == Value::Type::Function) {
                result = Call(fn, args, 0, cx, depth);
            } else if (TimelineState* t = target()) {
                if (!CallClipMethod(*t, name, args, result))
                    Note("SWF: unknown function " + name + " called");
            }
            push(result);
            break;
        }
        case 0x52: { // CallMethod
            const Value nameValue = cx.Pop();
            const Value object = cx.Pop();
            const std::vector<Value> args = popArgs();
            const std::string name = ToString(nameValue);
            Value result;
            if (nameValue.type == Value::Type::Undefined || name.empty()) {
                result = Call(object, args, 0, cx, depth);
            } else {
                const Value fn = GetMember(object, name, cx);
                if (fn.type == Value::Type::Function) {
                    result = Call(fn, args, object.type == Value::Type::Clip ? object.clip : 0, cx, depth);
                } else if (object.type == Value::Type::Clip) {
                    if (TimelineState* t = FindClip(object.clip))
                        if (!CallClipMethod(*t, name, args, result))
                            Note("SWF: unknown method " + name + " called");
                }
            }
            push(result);
            break;
        }
        case 0x3E: // Return
            return cx.Pop();
        case 0x44: { // TypeOf
            const Value v = cx.Pop();
            static const char* const kTypes[] = {"undefined", "null", "boolean", "number", "string", "movieclip",
                                                 "function"};
            push(Value::String(kTypes[static_cast<int>(v.type)]));
            break;
        }
        case 0x47: { // Add2
            const Value b = cx.Pop(), a = cx.Pop();
            if (a.type == Value::Type::String || b.type == Value::Type::String)
                push(Value::String((ToString(a) + ToString(b)).substr(0, kMaxString)));
            else
                push(Value::Number(ToNumber(a) + ToNumber(b)));
            break;
        }
        case 0x48:
        case 0x67: { // Less2, Greater
            Value b = cx.Pop(), a = cx.Pop();
            if (op == 0x67)
                std::swap(a, b);
            if (a.type == Value::Type::String && b.type == Value::Type::String) {
                push(Value::Bool(a.string < b.string));
            } else {
                const double x = ToNumber(a), y = ToNumber(b);
                if (std::isnan(x) || std::isnan(y))
                    push(Value());
                else
                    push(Value::Bool(x < y));
            }
            break;
        }
        case 0x49: { // Equals2
            const Value b = cx.Pop(), a = cx.Pop();
            push(Value::Bool(LooseEquals(a, b)));
            break;
        }
        case 0x66: { // StrictEquals
            const Value b = cx.Pop(), a = cx.Pop();
            push(Value::Bool(a.type == b.type && LooseEquals(a, b)));
            break;
        }
        case 0x4C: // PushDuplicate
            if (!cx.stack.empty())
                push(Value(cx.stack.back()));
            break;
        case 0x4D: // StackSwap
            if (cx.stack.size() >= 2)
                std::swap(cx.stack[cx.stack.size() - 1], cx.stack[cx.stack.size() - 2]);
            break;
        case 0x4E: { // GetMember
            const std::string name = ToString(cx.Pop());
            const Value object = cx.Pop();
            push(GetMember(object, name, cx));
            break;
        }
        case 0x4F: { // SetMember
            const Value v = cx.Pop();
            const std::string name = ToString(cx.Pop());
            const Value object = cx.Pop();
            SetMember(object, name, v);
            break;
        }
        case 0x50:
        case 0x51: // Increment, Decrement
            push(Value::Number(ToNumber(cx.Pop()) + (op == 0x50 ? 1 : -1)));
            break;
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x63:
        case 0x64:
        case 0x65: { // BitAnd, BitOr, BitXor, BitLShift, BitRShift, BitURShift
            const int32_t b = ToInt32(ToNumber(cx.Pop())), a = ToInt32(ToNumber(cx.Pop()));
            double r = 0;
            switch (op) {
            case 0x60: r = a & b; break;
            case 0x61: r = a | b; break;
            case 0x62: r = a ^ b; break;
            case 0x63: r = static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); break;
            case 0x64: r = a >> (b & 31); break;
            default: r = static_cast<uint32_t>(a) >> (b & 31); break;
            }
            push(Value::Number(r));
            break;
        }
        case 0x81: // GotoFrame
            if (length >= 2)
                if (TimelineState* t = target())
                    host_.GotoFrame(*t, code[body] | (code[body + 1] << 8));
            break;
        case 0x83: { // GetURL
            size_t p = body;
            const std::string url = ReadString(code, p, next);
            const std::string window = ReadString(code, p, next);
            if (url.compare(0, 10, "FSCommand:") == 0)
                host_.FsCommand(url.substr(10), window);
            else
                Note("SWF: address not opened: " + url);
            break;
        }
        case 0x9A: { // GetURL2
            const std::string window = ToString(cx.Pop());
            const std::string url = ToString(cx.Pop());
            if (url.compare(0, 10, "FSCommand:") == 0)
                host_.FsCommand(url.substr(10), window);
            else
                Note("SWF: address not opened: " + url);
            break;
        }
        case 0x87: // StoreRegister
            if (length >= 1 && code[body] < registers.size() && !cx.stack.empty())
                registers[code[body]] = cx.stack.back();
            break;
        case 0x88: { // ConstantPool
            cx.constants.clear();
            if (length < 2)
                break;
            const size_t count = code[body] | (code[body + 1] << 8);
            size_t p = body + 2;
            for (size_t i = 0; i < count && p < next; ++i)
                cx.constants.push_back(ReadString(code, p, next));
            break;
        }
        case 0x8A: // WaitForFrame: every frame is loaded
        case 0x8D: // WaitForFrame2
            if (op == 0x8D)
                cx.Pop();
            break;
        case 0x8B: { // SetTarget
            size_t p = body;
            const std::string path = ReadString(code, p, next);
            TimelineState* base = FindClip(cx.original);
            TimelineState* t = path.empty() ? base : Resolve(path, base, cx);
            cx.target = t ? t->id : 0;
            break;
        }
        case 0x8C: { // GotoLabel
            size_t p = body;
            const std::string label = ReadString(code, p, next);
            if (TimelineState* t = target()) {
                TimelineState* where = nullptr;
                const int frame = FrameOf(*t, Value::String(label), &where, cx);
                if (where && frame >= 0)
                    host_.GotoFrame(*where, frame);
            }
            break;
        }
        case 0x96: { // Push
            size_t p = body;
            while (p < next) {
                const uint8_t type = code[p++];
                const auto need = [&](size_t n) { return p + n <= next; };
                switch (type) {
                case 0:
                    push(Value::String(ReadString(code, p, next)));
                    break;
                case 1:
                    if (need(4)) {
                        float f;
                        std::memcpy(&f, &code[p], 4);
                        push(Value::Number(f));
                    }
                    p += 4;
                    break;
                case 2:
                    push(Value::Null());
                    break;
                case 3:
                    push(Value());
                    break;
                case 4:
                    if (need(1))
                        push(code[p] < registers.size() ? registers[code[p]] : Value());
                    p += 1;
                    break;
                case 5:
                    if (need(1))
                        push(Value::Bool(code[p] != 0));
                    p += 1;
                    break;
                case 6:
                    if (need(8)) {
                        // The two 32-bit halves come high word first.
                        uint8_t swapped[8];
                        std::memcpy(swapped, &code[p + 4], 4);
                        std::memcpy(swapped + 4, &code[p], 4);
                        double d;
                        std::memcpy(&d, swapped, 8);
                        push(Value::Number(d));
                    }
                    p += 8;
                    break;
                case 7:
                    if (need(4))
                        push(Value::Number(static_cast<int32_t>(code[p] | (code[p + 1] << 8) | (code[p + 2] << 16) |
                                                                (static_cast<uint32_t>(code[p + 3]) << 24))));
                    p += 4;
                    break;
                case 8:
                case 9: {
                    size_t index = 0;
                    if (type == 8 && need(1))
                        index = code[p];
                    else if (type == 9 && need(2))
                        index = code[p] | (code[p + 1] << 8);
                    p += type == 8 ? 1 : 2;
                    push(index < cx.constants.size() ? Value::String(cx.constants[index]) : Value());
                    break;
                }
                default:
                    p = next;
                    break;
                }
            }
            break;
        }
        case 0x99: // Jump
        case 0x9D: { // If
            if (length < 2)
                break;
            const int16_t offset = static_cast<int16_t>(code[body] | (code[body + 1] << 8));
            if (op == 0x9D && !ToBool(cx.Pop()))
                break;
            const long to = static_cast<long>(next) + offset;
            if (to < static_cast<long>(begin) || to > static_cast<long>(end))
                return Value();
            pc = static_cast<size_t>(to);
            break;
        }
        case 0x9B:
        case 0x8E: { // DefineFunction, DefineFunction2
            size_t p = body;
            auto f = std::make_shared<Function>();
            f->v2 = op == 0x8E;
            f->code = codeRef;
            f->definedIn = cx.target;
            std::string name;
            size_t bodySize = 0;
            bool ok = true;
            name = ReadString(code, p, next);
            if (p + 2 > next)
                ok = false;
            size_t count = ok ? (code[p] | (code[p + 1] << 8)) : 0;
            p += 2;
            if (ok && f->v2) {
                if (p + 3 > next) {
                    ok = false;
                } else {
                    f->registerCount = code[p];
                    f->flags = static_cast<uint16_t>(code[p + 1] | (code[p + 2] << 8));
                    p += 3;
                }
            }
            for (size_t i = 0; ok && i < count && p < next; ++i) {
                uint8_t reg = 0;
                if (f->v2)
                    reg = code[p++];
                f->paramRegisters.push_back(reg);
                f->params.push_back(ReadString(code, p, next));
            }
            if (ok && p + 2 <= next)
                bodySize = code[p] | (code[p + 1] << 8);
            else
                ok = false;
            if (!ok) {
                Note("SWF: broken function definition skipped");
                break;
            }
            f->begin = next;
            f->end = std::min(end, next + bodySize);
            pc = f->end;
            Value v;
            v.type = Value::Type::Function;
            v.function = f;
            if (name.empty())
                push(v);
            else if (cx.scope)
                cx.scope->locals[name] = v;
            else
                SetVariable(name, v, cx);
            break;
        }
        case 0x9F: { // GotoFrame2
            if (length < 1)
                break;
            const uint8_t flags = code[body];
            const int bias = (flags & 0x02) && length >= 3 ? (code[body + 1] | (code[body + 2] << 8)) : 0;
            const Value frameValue = cx.Pop();
            if (TimelineState* t = target()) {
                TimelineState* where = nullptr;
                int frame = FrameOf(*t, frameValue, &where, cx);
                if (where && frame >= 0) {
                    frame += bias;
                    host_.GotoFrame(*where, frame);
                    host_.SetPlaying(*where, (flags & 0x01) != 0);
                }
            }
            break;
        }
        default:
            Unknown(op);
            break;
        }
    }
    return Value();
}

} // namespace swf
