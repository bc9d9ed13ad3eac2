// The action loop: one record at a time, over the context's stack.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "swf/script/Context.h"
#include "swf/script/Convert.h"
#include "swf/script/Limits.h"
#include "swf/script/ScriptStack.h"

namespace swf {

int ClipPropertyCount();

namespace {
std::string ReadString(const std::vector<uint8_t>& code, size_t& pos, size_t end)
{
    size_t stop = pos;
    while (stop < end && code[stop] != 0)
        ++stop;
    std::string s(reinterpret_cast<const char*>(code.data()) + pos, stop - pos);
    pos = stop < end ? stop + 1 : end;
    return s;
}

uint16_t U16(const std::vector<uint8_t>& code, size_t at) { return static_cast<uint16_t>(code[at] | (code[at + 1] << 8)); }
} // namespace

int ActionInterpreter::FrameOf(TimelineState& clip, const Value& v, TimelineState** where, Context& cx)
{
    *where = &clip;
    if (v.type != Value::Type::String) {
        const uint64_t id = clip.id;
        const double d = ToNumber(v);
        // Found again: the conversion may have run code that removed it.
        *where = FindClip(id);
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
    const double d = ParseNumber(text);
    if (!std::isnan(d))
        return static_cast<int>(std::max(-1.0, std::min(1e9, std::floor(d)))) - 1;
    const auto& frames = (*where)->GetTimeline().frames;
    for (size_t f = 0; f < frames.size(); ++f)
        if (!frames[f].label.empty() && Lower(frames[f].label) == Lower(text))
            return static_cast<int>(f);
    return -1;
}

void ActionInterpreter::GotoFrameOf(TimelineState& clip, const Value& frame, bool play)
{
    Context cx;
    cx.target = cx.original = clip.id;
    TimelineState* where = nullptr;
    const int index = FrameOf(clip, frame, &where, cx);
    if (!where)
        return;
    host_.SetPlaying(*where, play);
    if (index >= 0)
        SeekFrame(*where, index);
}

// After a nested block (With, Try) has ended: true when this block goes on,
// at `pc` or where a jump out of the nested block lands inside it; false
// when the nested block's flow (a return, a throw, a jump further out) ends
// this block too.
bool ActionInterpreter::ResumeAfterBlock(Flow flow, const Context& cx, size_t begin, size_t end, size_t& pc)
{
    if (flow == Flow::Normal)
        return true;
    if (flow != Flow::Jump || cx.jumpTo < begin || cx.jumpTo > end)
        return false;
    pc = cx.jumpTo;
    return true;
}

ActionInterpreter::Flow ActionInterpreter::Execute(const ActionCode& codeRef, size_t begin, size_t end, Context& cx,
                                                   int depth)
{
    // Nested deeper than this thread's stack bears: on on a stack of its own.
    if (StackLeft() < kStackReserve) {
        Flow flow = Flow::Abort;
        OnNewStack([&] { flow = Execute(codeRef, begin, end, cx, depth); });
        return flow;
    }
    const std::vector<uint8_t>& code = *codeRef;
    end = std::min(end, code.size());
    std::vector<Value>& registers = *cx.registers;
    size_t pc = begin;
    const auto push = [&](Value v) {
        if (v.string.size() >= kUnitBytes)
            Made(v.string.size() / kUnitBytes);
        if (cx.stack.size() < kMaxStack)
            cx.stack.push_back(std::move(v));
        else
            Note("SWF: a script's stack is full; values are dropped");
    };
    const auto target = [&]() { return FindClip(cx.target); };
    const auto popArgs = [&]() {
        const double n = ToNumber(cx.Pop());
        const size_t count = std::isfinite(n) && n > 0 ? static_cast<size_t>(std::min<double>(n, cx.stack.size())) : 0;
        std::vector<Value> args;
        args.reserve(count);
        for (size_t i = 0; i < count; ++i)
            args.push_back(cx.Pop());
        return args;
    };
    const auto pushBool = [&](bool b) { push(version_ >= 5 ? Value::Bool(b) : Value::Number(b ? 1 : 0)); };
    const auto clipOf = [&](const Value& v) -> TimelineState* {
        if (v.type == Value::Type::Clip)
            return FindClip(v.clip);
        return Resolve(ToString(v), target(), cx);
    };
    struct Guard {
        std::vector<Context*>& list;
        Guard(std::vector<Context*>& l, Context* c) : list(l) { list.push_back(c); }
        ~Guard() { list.pop_back(); }
    } guard(contexts_, &cx);

    // A thrown value unwinds to the innermost Try of this block.
    while (pc < end) {
        if (throwing_)
            return Flow::Throw;
        if (aborted_)
            return Flow::Abort;
        if (++steps_ > kMaxSteps) {
            Note("SWF: a script ran too long and was stopped");
            aborted_ = true;
            return Flow::Abort;
        }
        if (++clockSteps_ >= kStepsPerClockReading && StepOverTime())
            return Flow::Abort;
        const uint8_t op = code[pc++];
        if (op == 0)
            break;
        size_t length = 0;
        if (op >= 0x80) {
            if (pc + 2 > end)
                break;
            length = U16(code, pc);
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
                SeekFrame(*t, t->CurrentFrame() + (op == 0x04 ? 1 : -1));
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
            case 0x0D:
                if (b == 0 && version_ < 5) {
                    push(Value::String("#ERROR#"));
                    continue;
                }
                r = a / b;
                break;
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
        case 0x31: { // MBStringLength
            const SharedText s = WalkedText(cx.Pop());
            push(Value::Number(static_cast<double>(op == 0x14 && version_ < 6 ? s.size() : CharCount(s))));
            break;
        }
        case 0x15: // StringExtract
        case 0x35: { // MBStringExtract
            const double count = ToNumber(cx.Pop()), index = ToNumber(cx.Pop());
            const SharedText s = WalkedText(cx.Pop());
            const bool chars = op == 0x35 || version_ >= 6;
            const size_t size = chars ? CharCount(s) : s.size();
            const double from = std::isfinite(index) ? std::max(0.0, index - 1) : 0;
            if (from >= size || !(count > 0)) {
                push(Value::String(""));
                break;
            }
            const size_t n = std::isfinite(count) ? static_cast<size_t>(std::min<double>(count, size)) : size;
            if (chars) {
                const size_t a = CharOffset(s, static_cast<size_t>(from));
                const size_t b = CharOffset(s, static_cast<size_t>(from) + n);
                push(Value::String(s.str().substr(a, b - a)));
            } else {
                push(Value::String(s.str().substr(static_cast<size_t>(from), n)));
            }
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
            push(Value::String(Capped(a + b)));
            break;
        }
        case 0x22: { // GetProperty
            const double index = ToNumber(cx.Pop());
            TimelineState* t = clipOf(cx.Pop());
            push(t && index >= 0 && index < ClipPropertyCount() ? GetProperty(*t, static_cast<int>(index)) : Value());
            break;
        }
        case 0x23: { // SetProperty
            const Value v = cx.Pop();
            const double index = ToNumber(cx.Pop());
            TimelineState* t = clipOf(cx.Pop());
            if (t && index >= 0 && index < ClipPropertyCount())
                SetProperty(*t, static_cast<int>(index), v);
            break;
        }
        case 0x24: { // CloneSprite
            const Value depth = cx.Pop();
            const std::string name = ToString(cx.Pop());
            TimelineState* source = clipOf(cx.Pop());
            if (source) {
                // By id: the conversion and the lookup may run code that removes the clip.
                const Value clip = Value::Clip(source->id);
                const Value fn = Get(clip, "duplicateMovieClip");
                CallValue(fn, clip, {Value::String(name), Value::Number(ToNumber(depth) - 16384)});
            }
            break;
        }
        case 0x25: { // RemoveSprite
            if (TimelineState* t = clipOf(cx.Pop())) {
                const Value clip = Value::Clip(t->id);
                CallValue(Get(clip, "removeMovieClip"), clip, {});
            }
            break;
        }
        case 0x26: { // Trace
            // A text is handed on as it is held, not copied: the row keeps only its start.
            const Value v = cx.Pop();
            if (v.type == Value::Type::String) {
                host_.Trace(v.string);
                break;
            }
            // Nothing is traced once the conversion stopped the scripts.
            const std::string text = ToString(v);
            if (!aborted_)
                host_.Trace(text);
            break;
        }
        case 0x27: { // StartDrag
            const Value which = cx.Pop();
            const bool lock = ToBool(cx.Pop());
            std::vector<Value> args{Value::Bool(lock)};
            if (ToBool(cx.Pop())) {
                const Value y2 = cx.Pop(), x2 = cx.Pop(), y1 = cx.Pop(), x1 = cx.Pop();
                args.insert(args.end(), {x1, y1, x2, y2});
            }
            if (TimelineState* t = clipOf(which)) {
                const Value clip = Value::Clip(t->id);
                CallValue(Get(clip, "startDrag"), clip, args);
            }
            break;
        }
        case 0x28: // EndDrag
            if (TimelineState* root = host_.Root()) {
                const Value clip = Value::Clip(root->id);
                CallValue(Get(clip, "stopDrag"), clip, {});
            }
            break;
        case 0x30: { // RandomNumber
            static std::mt19937 random(std::random_device{}());
            const double max = ToNumber(cx.Pop());
            const double n = std::isfinite(max) && max >= 1 ? std::floor(std::uniform_real_distribution<double>(0, max)(random)) : 0;
            push(Value::Number(n));
            break;
        }
        case 0x32: // CharToAscii
        case 0x36: { // MBCharToAscii
            const std::string s = ToString(cx.Pop());
            push(Value::Number(s.empty() ? 0 : (op == 0x32 && version_ < 6 ? static_cast<unsigned char>(s[0]) : CharCode(s, 0))));
            break;
        }
        case 0x33: // AsciiToChar
        case 0x37: { // MBAsciiToChar
            const double n = ToNumber(cx.Pop());
            const uint32_t c = std::isfinite(n) && n > 0 ? static_cast<uint32_t>(std::min(n, 1114111.0)) : 0;
            push(Value::String(c == 0 ? std::string() : (op == 0x33 && version_ < 6 ? std::string(1, static_cast<char>(c & 0xFF)) : CharText(c))));
            break;
        }
        case 0x34: // GetTime
            push(Value::Number(std::floor(host_.Timer())));
            break;
        case 0x2B: { // CastOp
            const Value object = cx.Pop();
            const Value ctor = cx.Pop();
            push(InstanceOf(object, ctor) ? object : Value::Null());
            break;
        }
        case 0x2C: { // ImplementsOp
            const Value ctor = cx.Pop();
            const std::vector<Value> list = popArgs();
            const Value proto = Get(ctor, "prototype");
            if (proto.IsObject())
                for (const Value& i : list)
                    if (i.IsObject())
                        proto.object->interfaces.push_back(i.object);
            break;
        }
        case 0x3A: { // Delete
            const std::string name = ToString(cx.Pop());
            const Value object = cx.Pop();
            Object* o = object.type == Value::Type::Clip ? ToObject(object) : (object.IsObject() ? object.object : nullptr);
            Property* p = o ? o->Find(Key(name)) : nullptr;
            pushBool(p && !(p->flags & kDontDelete) && o->Remove(Key(name)));
            break;
        }
        case 0x3B: // Delete2
            pushBool(DeleteVariable(ToString(cx.Pop()), cx));
            break;
        case 0x3C: { // DefineLocal
            const Value v = cx.Pop();
            const std::string name = ToString(cx.Pop());
            if (cx.activation)
                Set(Value::Of(cx.activation), name, v);
            else
                SetVariable(name, v, cx);
            break;
        }
        case 0x41: { // DefineLocal2
            const std::string name = ToString(cx.Pop());
            if (cx.activation && !cx.activation->Find(Key(name)))
                AddProperty(*cx.activation, name);
            else if (!cx.activation)
                if (TimelineState* t = target())
                    if (!Has(Value::Clip(t->id), name))
                        Set(Value::Clip(t->id), name, Value());
            break;
        }
        case 0x3D: { // CallFunction
            const std::string name = ToString(cx.Pop());
            const std::vector<Value> args = popArgs();
            // A function found on a clip or a with-object is called on it.
            Value owner;
            const Value fn = GetVariable(name, cx, &owner);
            if (fn.IsObject() && fn.object->Callable()) {
                push(Call(fn, owner, args, nullptr, depth));
            } else {
                Note("SWF: unknown function " + name + " called");
                push(Value());
            }
            break;
        }
        case 0x52: { // CallMethod
            const Value nameValue = cx.Pop();
            const Value object = cx.Pop();
            const std::vector<Value> args = popArgs();
            const std::string name = ToString(nameValue);
            if (nameValue.IsUndefined() || name.empty()) {
                // The object itself is called; super() calls the class it extends.
                if (object.IsObject() && object.object->kind == Object::Kind::Super) {
                    Object* s = object.object;
                    const Value ctor = s->home ? Get(Value::Of(s->home), "__constructor__") : Value();
                    const Value base = s->home && s->home->proto ? Value::Of(s->home->proto) : Value();
                    push(Call(ctor, s->self, args, base.IsObject() ? base.object : nullptr, depth, true));
                } else {
                    push(Call(object, Value(), args, nullptr, depth));
                }
            } else {
                push(CallMethodOf(object, name, args, depth));
            }
            break;
        }
        case 0x3E: // Return
            cx.result = cx.Pop();
            return Flow::Return;
        case 0x40: { // NewObject
            const std::string name = ToString(cx.Pop());
            const std::vector<Value> args = popArgs();
            const Value ctor = GetVariable(name, cx);
            if (!ctor.IsObject() || !ctor.object->Callable())
                Note("SWF: unknown class " + name + " constructed");
            push(Construct(ctor, args));
            break;
        }
        case 0x53: { // NewMethod
            const Value nameValue = cx.Pop();
            const Value object = cx.Pop();
            const std::vector<Value> args = popArgs();
            const std::string name = ToString(nameValue);
            push(Construct(nameValue.IsUndefined() || name.empty() ? object : Get(object, name), args));
            break;
        }
        case 0x42: { // InitArray
            const std::vector<Value> items = popArgs();
            push(Value::Of(NewArray(items)));
            break;
        }
        case 0x43: { // InitObject
            const double n = ToNumber(cx.Pop());
            const size_t count = std::isfinite(n) && n > 0 ? static_cast<size_t>(std::min<double>(n, cx.stack.size() / 2)) : 0;
            Object* o = NewObject();
            std::vector<std::pair<std::string, Value>> pairs;
            for (size_t i = 0; i < count; ++i) {
                Value v = cx.Pop();
                pairs.emplace_back(ToString(cx.Pop()), std::move(v));
            }
            // Listed last to first on the stack; made in the written order.
            for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
                Set(Value::Of(o), it->first, it->second);
            push(Value::Of(o));
            break;
        }
        case 0x44: { // TypeOf
            const Value v = cx.Pop();
            const char* type = "undefined";
            switch (v.type) {
            case Value::Type::Undefined: type = "undefined"; break;
            case Value::Type::Null: type = "null"; break;
            case Value::Type::Bool: type = "boolean"; break;
            case Value::Type::Number: type = "number"; break;
            case Value::Type::String: type = "string"; break;
            case Value::Type::Clip: type = "movieclip"; break;
            case Value::Type::Object: type = v.object->Callable() ? "function" : "object"; break;
            }
            push(Value::String(type));
            break;
        }
        case 0x45: { // TargetPath
            const Value v = cx.Pop();
            push(v.type == Value::Type::Clip && FindClip(v.clip) ? Value::String(ToString(v)) : Value());
            break;
        }
        case 0x46: // Enumerate
        case 0x55: { // Enumerate2
            const Value v = op == 0x46 ? GetVariable(ToString(cx.Pop()), cx) : cx.Pop();
            push(Value::Null());
            // What the stack cannot take is not listed: the rest is dropped.
            const size_t room = kMaxStack - std::min(kMaxStack, cx.stack.size());
            const std::vector<std::string> names = EnumerableNames(v, room + 1);
            for (const std::string& name : names)
                push(Value::String(name));
            break;
        }
        case 0x47: { // Add2
            const Value b = ToPrimitive(cx.Pop()), a = ToPrimitive(cx.Pop());
            if (a.type == Value::Type::String || b.type == Value::Type::String)
                push(Value::String(Capped(ToString(a) + ToString(b))));
            else
                push(Value::Number(ToNumber(a) + ToNumber(b)));
            break;
        }
        case 0x48:
        case 0x67: { // Less2, Greater
            Value b = cx.Pop(), a = cx.Pop();
            if (op == 0x67)
                std::swap(a, b);
            push(Compare(a, b));
            break;
        }
        case 0x49: { // Equals2
            const Value b = cx.Pop(), a = cx.Pop();
            push(Value::Bool(LooseEquals(a, b)));
            break;
        }
        case 0x66: { // StrictEquals
            const Value b = cx.Pop(), a = cx.Pop();
            push(Value::Bool(StrictEquals(a, b)));
            break;
        }
        case 0x4A: // ToNumber
            push(Value::Number(ToNumber(cx.Pop())));
            break;
        case 0x4B: // ToString
            push(Value::String(ToString(cx.Pop())));
            break;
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
            push(Get(object, name));
            break;
        }
        case 0x4F: { // SetMember
            const Value v = cx.Pop();
            const std::string name = ToString(cx.Pop());
            const Value object = cx.Pop();
            Set(object, name, v);
            break;
        }
        case 0x50:
        case 0x51: // Increment, Decrement
            push(Value::Number(ToNumber(cx.Pop()) + (op == 0x50 ? 1 : -1)));
            break;
        case 0x54: { // InstanceOf
            const Value ctor = cx.Pop();
            const Value object = cx.Pop();
            pushBool(InstanceOf(object, ctor));
            break;
        }
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x63:
        case 0x64:
        case 0x65: { // BitAnd, BitOr, BitXor, BitLShift, BitRShift, BitURShift
            const double bn = ToNumber(cx.Pop()), an = ToNumber(cx.Pop());
            const int32_t a = ToInt32(an), b = ToInt32(bn);
            double r = 0;
            switch (op) {
            case 0x60: r = a & b; break;
            case 0x61: r = a | b; break;
            case 0x62: r = a ^ b; break;
            case 0x63: r = static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); break;
            case 0x64: r = a >> (b & 31); break;
            default: r = ToUint32(an) >> (b & 31); break;
            }
            push(Value::Number(r));
            break;
        }
        case 0x69: { // Extends
            const Value base = cx.Pop();
            const Value sub = cx.Pop();
            const Value baseProto = Get(base, "prototype");
            if (sub.IsObject() && baseProto.IsObject()) {
                Object* proto = NewObject(baseProto.object);
                Hidden(proto, "__constructor__", base);
                Hidden(proto, "constructor", sub);
                Hidden(sub.object, "prototype", Value::Of(proto));
            }
            break;
        }
        case 0x81: // GotoFrame
            if (length >= 2)
                if (TimelineState* t = target())
                    SeekFrame(*t, U16(code, body));
            break;
        case 0x83: { // GetURL
            size_t p = body;
            const std::string url = ReadString(code, p, next);
            const std::string window = ReadString(code, p, next);
            if (Lower(url.substr(0, 10)) == "fscommand:")
                host_.FsCommand(url.substr(10), window);
            else
                Note("SWF: address not opened: " + url);
            break;
        }
        case 0x9A: { // GetURL2
            const std::string window = ToString(cx.Pop());
            const std::string url = ToString(cx.Pop());
            if (Lower(url.substr(0, 10)) == "fscommand:")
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
            auto pool = std::make_shared<ConstantPool>();
            pool->code = codeRef;
            const size_t count = length >= 2 ? U16(code, body) : 0;
            pool->strings.reserve(std::min(count, length));
            size_t p = body + 2;
            for (size_t i = 0; i < count && p < next; ++i) {
                size_t stop = p;
                while (stop < next && code[stop] != 0)
                    ++stop;
                pool->strings.emplace_back(reinterpret_cast<const char*>(code.data()) + p, stop - p);
                p = stop + 1;
            }
            Made(1 + pool->strings.size() / kConstantsPerUnit);
            cx.constants = std::move(pool);
            break;
        }
        case 0x8A: // WaitForFrame: every frame is loaded
            break;
        case 0x8D: // WaitForFrame2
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
                    SeekFrame(*where, frame);
            }
            break;
        }
        case 0x94: { // With
            if (length < 2)
                break;
            const size_t size = U16(code, body);
            const Value v = cx.Pop();
            const size_t blockEnd = std::min(end, next + size);
            pc = blockEnd;
            Object* o = v.type == Value::Type::Clip ? ToObject(v) : (v.IsObject() ? v.object : nullptr);
            if (!o)
                break;
            cx.scope.push_back(o);
            const Flow flow = Execute(codeRef, next, blockEnd, cx, depth);
            cx.scope.pop_back();
            if (!ResumeAfterBlock(flow, cx, begin, end, pc))
                return flow;
            break;
        }
        case 0x8F: { // Try
            if (length < 7)
                break;
            const uint8_t flags = code[body];
            const size_t trySize = U16(code, body + 1), catchSize = U16(code, body + 3), finallySize = U16(code, body + 5);
            size_t p = body + 7;
            const bool catchInRegister = flags & 0x04;
            uint8_t catchRegister = 0;
            std::string catchName;
            if (catchInRegister)
                catchRegister = p < next ? code[p] : 0;
            else
                catchName = ReadString(code, p, next);
            const size_t tryEnd = std::min(end, next + trySize);
            const size_t catchEnd = std::min(end, tryEnd + ((flags & 0x01) ? catchSize : 0));
            const size_t finallyEnd = std::min(end, catchEnd + ((flags & 0x02) ? finallySize : 0));
            pc = finallyEnd;
            Flow flow = Execute(codeRef, next, tryEnd, cx, depth);
            if (flow == Flow::Throw && (flags & 0x01)) {
                const Value caught = thrown_;
                throwing_ = false;
                thrown_ = Value();
                if (catchInRegister) {
                    if (catchRegister < registers.size())
                        registers[catchRegister] = caught;
                } else if (cx.activation) {
                    Set(Value::Of(cx.activation), catchName, caught);
                } else {
                    SetVariable(catchName, caught, cx);
                }
                flow = Execute(codeRef, tryEnd, catchEnd, cx, depth);
            }
            if (flags & 0x02) {
                // The finally block runs whatever happened; a throw or
                // return pending from above waits for it.
                const bool wasThrowing = throwing_;
                const Value pending = thrown_;
                const Value result = cx.result;
                throwing_ = false;
                const Flow after = Execute(codeRef, catchEnd, finallyEnd, cx, depth);
                if (after != Flow::Normal) {
                    flow = after;
                } else {
                    throwing_ = wasThrowing;
                    thrown_ = pending;
                    cx.result = result;
                }
            }
            if (!ResumeAfterBlock(flow, cx, begin, end, pc))
                return flow;
            break;
        }
        case 0x2A: // Throw
            Throw(cx.Pop());
            return Flow::Throw;
        case 0x9E: { // Call: a frame's actions as a subroutine
            const Value frameValue = cx.Pop();
            TimelineState* t = target();
            TimelineState* where = nullptr;
            const int frame = t ? FrameOf(*t, frameValue, &where, cx) : -1;
            if (!where || frame < 0 || frame >= where->FrameCount())
                break;
            const std::vector<ActionCode> blocks = where->GetTimeline().frames[static_cast<size_t>(frame)].actions;
            // By id: a block may remove the clip.
            const uint64_t whereId = where->id;
            for (const ActionCode& block : blocks) {
                if (!block || static_cast<int>(contexts_.size()) > callDepthLimit_ || !FindClip(whereId))
                    break;
                Context sub;
                sub.target = sub.original = whereId;
                sub.registers = &globalRegisters_;
                const Flow flow = Execute(block, 0, block->size(), sub, depth + 1);
                if (flow == Flow::Throw || flow == Flow::Abort)
                    return flow;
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
                        index = U16(code, p);
                    p += type == 8 ? 1 : 2;
                    push(cx.constants && index < cx.constants->strings.size()
                             ? Value::String(std::string(cx.constants->strings[index]))
                             : Value());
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
            const int16_t offset = static_cast<int16_t>(U16(code, body));
            if (op == 0x9D && !ToBool(cx.Pop()))
                break;
            const long to = static_cast<long>(next) + offset;
            if (to < static_cast<long>(begin) || to > static_cast<long>(end)) {
                // Out of a with or try block; outside the whole body the run ends.
                cx.jumpTo = to < 0 ? code.size() + 1 : static_cast<size_t>(to);
                return Flow::Jump;
            }
            pc = static_cast<size_t>(to);
            break;
        }
        case 0x9B:
        case 0x8E: { // DefineFunction, DefineFunction2
            size_t p = body;
            auto f = std::make_unique<ScriptFunction>();
            f->v2 = op == 0x8E;
            f->code = codeRef;
            f->definedIn = cx.target;
            f->scope = cx.scope;
            f->constants = cx.constants;
            bool ok = true;
            const std::string name = ReadString(code, p, next);
            if (p + 2 > next)
                ok = false;
            const size_t count = ok ? U16(code, p) : 0;
            p += 2;
            if (ok && f->v2) {
                if (p + 3 > next) {
                    ok = false;
                } else {
                    f->registerCount = code[p];
                    f->flags = U16(code, p + 1);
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
            size_t bodySize = 0;
            if (ok && p + 2 <= next)
                bodySize = U16(code, p);
            else
                ok = false;
            if (!ok) {
                Note("SWF: broken function definition skipped");
                break;
            }
            f->begin = next;
            f->end = std::min(end, next + bodySize);
            pc = f->end;
            Object* fn = NewObject(classes_.function);
            fn->kind = Object::Kind::Function;
            fn->script = std::move(f);
            Object* proto = NewObject();
            Hidden(proto, "constructor", Value::Of(fn));
            Hidden(fn, "prototype", Value::Of(proto));
            const Value v = Value::Of(fn);
            if (name.empty())
                push(v);
            else if (cx.activation)
                Set(Value::Of(cx.activation), name, v);
            else
                SetVariable(name, v, cx);
            break;
        }
        case 0x9F: { // GotoFrame2
            if (length < 1)
                break;
            const uint8_t flags = code[body];
            const int bias = (flags & 0x02) && length >= 3 ? U16(code, body + 1) : 0;
            const Value frameValue = cx.Pop();
            if (TimelineState* t = target()) {
                TimelineState* where = nullptr;
                int frame = FrameOf(*t, frameValue, &where, cx);
                if (where && frame >= 0) {
                    frame += bias;
                    SeekFrame(*where, frame);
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
    if (throwing_)
        return Flow::Throw;
    return aborted_ ? Flow::Abort : Flow::Normal;
}

Value ActionInterpreter::CallMethodOf(const Value& object, const std::string& name, const std::vector<Value>& args,
                                      int depth)
{
    Value self = object;
    Object* start = nullptr;
    if (object.IsObject() && object.object->kind == Object::Kind::Super) {
        self = object.object->self;
        start = object.object->home ? object.object->home->proto : nullptr;
    }
    Value fn;
    Object* home = nullptr;
    if (start) {
        if (Property* p = Lookup(start, Key(name), &home))
            fn = Read(home, *p, self);
    } else {
        fn = Get(object, name);
        // The prototype the method came from, for its `super`.
        Object* o = ToObject(object);
        if (o)
            Lookup(o, Key(name), &home);
    }
    if (!fn.IsObject() || !fn.object->Callable()) {
        if (object.type == Value::Type::Clip || object.IsObject())
            Note("SWF: unknown method " + name + " called");
        return Value();
    }
    return Call(fn, self, args, home, depth);
}

} // namespace swf
