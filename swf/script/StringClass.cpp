// String: the methods of text values; positions count characters.
#include "swf/script/Interpreter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "swf/Utf8.h"
#include "swf/script/Convert.h"
#include "swf/script/Limits.h"
#include "swf/script/TextSearch.h"

namespace swf {

namespace {
// The text a method works on, shared with the value it came from (a
// character of a long text is read without copying it); every method goes
// through it at least once, which counts against the step's time.
SharedText Text(ActionInterpreter& in, const CallInfo& c)
{
    // A String wrapper object (made with new String) is read through its primitive; any other
    // value is converted by WalkedText.
    return in.WalkedText(c.self.IsObject() && c.self.object->kind == Object::Kind::String ? c.self.object->primitive
                                                                                         : c.self);
}

// Characters from `from` to `to` (character positions, to > from).
std::string Part(const std::string& s, size_t from, size_t to)
{
    // CharOffset turns character positions into byte offsets, so multi-byte characters are never
    // cut. In "héllo", characters 1 to 3 are bytes 1 to 4, giving "él".
    const size_t a = CharOffset(s, from), b = CharOffset(s, to);
    return s.substr(a, b - a);
}

double Integer(ActionInterpreter& in, const Value& v, double otherwise)
{
    // Only a missing argument takes the default. NaN gives 0, other values are truncated toward
    // zero (-2.7 becomes -2), and infinities stay infinite.
    if (v.IsUndefined())
        return otherwise;
    const double d = in.ToNumber(v);
    return std::isnan(d) ? 0 : std::trunc(d);
}

// The character position of a byte offset.
size_t CharAt(const std::string& s, size_t offset) { return CharCount(s.substr(0, offset)); }
} // namespace

void InstallStringClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    // The prototype is itself a String object holding the empty text, so methods called on
    // String.prototype read "".
    proto->kind = Object::Kind::String;
    proto->primitive = Value::String("");
    b.string = proto;
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            const Value text = Value::String(c.args.empty() ? "" : in.ToString(c.args[0]));
            // Called without new, String(x) returns the primitive text; with new, the object being
            // made becomes a String wrapper.
            if (!c.construct || !c.self.IsObject())
                return text;
            c.self.object->kind = Object::Kind::String;
            c.self.object->primitive = text;
            return c.self;
        },
        proto);
    in.Hidden(b.global, "String", Value::Of(ctor));
    in.Method(ctor, "fromCharCode", [](ActionInterpreter& in, CallInfo& c) -> Value {
        std::string s;
        for (const Value& v : c.args) {
            const double n = in.ToNumber(v);
            // Codes of 0 or less, NaN, and codes above 0x10FFFF are dropped. Others are truncated
            // by the cast, so 65.9 gives "A".
            if (n > 0 && n < 0x110000)
                s += CharText(static_cast<uint32_t>(n));
        }
        return Value::String(in.Capped(s));
    });
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) -> Value { return Value::String(Text(in, c)); });
    in.Method(proto, "valueOf", [](ActionInterpreter& in, CallInfo& c) -> Value { return Value::String(Text(in, c)); });
    in.Method(proto, "charAt", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText s = Text(in, c);
        const double i = Integer(in, c.Arg(0), 0);
        // Negative, too large or infinite indices give the empty string rather than failing.
        if (i < 0 || i >= CharCount(s))
            return Value::String("");
        return Value::String(Part(s, static_cast<size_t>(i), static_cast<size_t>(i) + 1));
    });
    in.Method(proto, "charCodeAt", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText s = Text(in, c);
        const double i = Integer(in, c.Arg(0), 0);
        if (i < 0 || i >= CharCount(s))
            return Value::Number(NAN);
        return Value::Number(CharCode(s, CharOffset(s, static_cast<size_t>(i))));
    });
    in.Method(proto, "concat", [](ActionInterpreter& in, CallInfo& c) -> Value {
        std::string s = Text(in, c).str();
        // Appending stops once the text has passed kMaxString, and Capped then limits the result.
        for (size_t i = 0; i < c.args.size() && s.size() <= kMaxString; ++i)
            s += in.WalkedText(c.args[i]);
        return Value::String(in.Capped(s));
    });
    in.Method(proto, "indexOf", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText s = Text(in, c), what = in.WalkedText(c.Arg(0));
        const double from = std::max(0.0, Integer(in, c.Arg(1), 0));
        // A start equal to the length is still searched, so an empty search text is found at the
        // end.
        if (from > CharCount(s))
            return Value::Number(-1);
        const size_t at = TextSearch(what).Find(s, CharOffset(s, static_cast<size_t>(from)));
        // The search returns a byte offset, and CharAt turns it back into a character position.
        return Value::Number(at == std::string::npos ? -1 : static_cast<double>(CharAt(s, at)));
    });
    in.Method(proto, "lastIndexOf", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText s = Text(in, c), what = in.WalkedText(c.Arg(0));
        // The start defaults to the length, so the whole text is searched.
        const double from = Integer(in, c.Arg(1), static_cast<double>(CharCount(s)));
        if (from < 0)
            return Value::Number(-1);
        const size_t at = FindLast(s, what, CharOffset(s, static_cast<size_t>(from)));
        return Value::Number(at == std::string::npos ? -1 : static_cast<double>(CharAt(s, at)));
    });
    in.Method(proto, "slice", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText s = Text(in, c);
        const double size = static_cast<double>(CharCount(s));
        double from = Integer(in, c.Arg(0), 0), to = Integer(in, c.Arg(1), size);
        // Negative positions count from the end: "abcdef".slice(-2) gives from 4 and to 6, so
        // "ef". A start past the end gives "".
        if (from < 0)
            from = std::max(0.0, from + size);
        if (to < 0)
            to = std::max(0.0, to + size);
        from = std::min(from, size);
        to = std::min(to, size);
        return Value::String(from < to ? Part(s, static_cast<size_t>(from), static_cast<size_t>(to)) : "");
    });
    in.Method(proto, "substring", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText s = Text(in, c);
        const double size = static_cast<double>(CharCount(s));
        double from = std::min(size, std::max(0.0, Integer(in, c.Arg(0), 0)));
        double to = std::min(size, std::max(0.0, Integer(in, c.Arg(1), size)));
        // Reversed bounds are swapped: "abcdef".substring(4, 1) takes characters 1 to 4, "bcd".
        if (from > to)
            std::swap(from, to);
        return Value::String(Part(s, static_cast<size_t>(from), static_cast<size_t>(to)));
    });
    in.Method(proto, "substr", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText s = Text(in, c);
        const double size = static_cast<double>(CharCount(s));
        double from = Integer(in, c.Arg(0), 0);
        if (from < 0)
            from = std::max(0.0, from + size);
        from = std::min(from, size);
        // The count is clamped to what is left after the start. "abcdef".substr(-3, 2) starts at 3
        // and gives "de"; a negative count gives "".
        const double count = std::max(0.0, std::min(size - from, Integer(in, c.Arg(1), size)));
        return Value::String(Part(s, static_cast<size_t>(from), static_cast<size_t>(from + count)));
    });
    in.Method(proto, "split", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const SharedText s = Text(in, c);
        std::vector<Value> parts;
        // A limit of NaN or 0 yields an empty array, since no size is below it.
        const double limit = c.Arg(1).IsUndefined() ? kMaxArrayLength : in.ToNumber(c.Arg(1));
        // Each part is text made: its bytes count as data, as well as its item.
        const auto add = [&](std::string part) {
            // Parts past either the limit or kMaxArrayLength are dropped.
            if (parts.size() < limit && parts.size() < kMaxArrayLength)
                parts.push_back(Value::String(in.Capped(std::move(part))));
        };
        if (c.Arg(0).IsUndefined()) {
            // With no separator, the whole text is the one item.
            add(s);
        } else {
            const std::string separator = in.WalkedText(c.Arg(0));
            if (separator.empty()) {
                // One character after the other, each found from the last.
                if (limit > 0)
                    parts.reserve(static_cast<size_t>(std::min({limit, static_cast<double>(s.size()),
                                                                static_cast<double>(kMaxArrayLength)})));
                char32_t code = 0;
                for (size_t at = 0, size; at < s.size() && parts.size() < limit; at += size) {
                    size = NextCharacter(s, at, code);
                    add(s.str().substr(at, size));
                    // When Spend returns true the split ends early, keeping the parts found so
                    // far.
                    if (in.Spend(1))
                        break;
                }
            } else if (!s.empty()) {
                const TextSearch search(separator);
                size_t pos = 0;
                while (true) {
                    const size_t at = search.Find(s, pos);
                    // Takes the text between separators, and after the last one the rest. "a,b,,c"
                    // split by "," gives "a", "b", "", "c"; with a limit of 2 it gives "a", "b".
                    add(s.str().substr(pos, at == std::string::npos ? std::string::npos : at - pos));
                    if (at == std::string::npos || parts.size() >= limit || in.Spend(1))
                        break;
                    // The search resumes past the separator, so matches never overlap.
                    pos = at + separator.size();
                }
            } else {
                // A non-empty separator on empty text gives one empty part, while an empty
                // separator on it gives none.
                add("");
            }
        }
        return Value::Of(in.NewArray(std::move(parts)));
    });
    in.Method(proto, "toLowerCase", [](ActionInterpreter& in, CallInfo& c) -> Value { return Value::String(Lower(Text(in, c))); });
    in.Method(proto, "toUpperCase", [](ActionInterpreter& in, CallInfo& c) -> Value { return Value::String(Upper(Text(in, c))); });
}

} // namespace swf
