// Array: a list of values with the methods of the language reference,
// including sort and sortOn with their option flags.
#include "swf/script/Interpreter.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "swf/AsciiCase.h"
#include "swf/script/Convert.h"
#include "swf/script/Limits.h"

namespace swf {

namespace {
enum : int { kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16 };

Object* Self(ActionInterpreter& in, const CallInfo& c)
{
    Object* o = in.ToObject(c.self);
    return o && o->kind == Object::Kind::Array ? o : nullptr;
}

// A relative index of slice and splice.
size_t Clamp(double d, size_t size)
{
    if (std::isnan(d))
        return 0;
    d = std::trunc(d);
    if (d < 0)
        d = std::max(0.0, d + static_cast<double>(size));
    return static_cast<size_t>(std::min(d, static_cast<double>(size)));
}

// Each item and the bytes appended for it are spent: an item may be a
// long text, or a nested list joined already, copied once more here.
std::string JoinItems(ActionInterpreter& in, Object* a, const std::string& separator, int depth)
{
    std::string text;
    for (size_t i = 0; i < a->items.size() && text.size() <= kMaxString; ++i) {
        if (in.Unwinding())
            break;
        const size_t had = text.size();
        if (i)
            text += separator;
        // A copy: turning the item into text may run code that changes the list.
        const Value v = a->items[i];
        if (v.IsObject() && v.object->kind == Object::Kind::Array && depth < 16)
            text += JoinItems(in, v.object, ",", depth + 1);
        else if (v.type == Value::Type::String)
            text += v.string.str();
        else if (!v.IsUndefined() || in.Version() >= 7)
            text += v.IsUndefined() ? "undefined" : in.ToString(v);
        if (in.Spend(1 + (text.size() - had) / kTextBytesPerStep))
            break;
    }
    return in.Capped(text);
}

// A value's text: a text value's own, shared (a list may hold one long
// text many times); any other converted, the new text's length spent.
SharedText SortText(ActionInterpreter& in, const Value& v)
{
    return v.type == Value::Type::String ? v.string : in.WalkedText(v);
}

// Compares two texts a block at a time, spending the bytes gone through:
// long texts that agree for most of their length cost what they are.
int CompareSortTexts(ActionInterpreter& in, std::string_view x, std::string_view y, bool ignoreCase)
{
    constexpr size_t kBlock = 4096;
    const size_t common = std::min(x.size(), y.size());
    int r = 0;
    size_t at = 0;
    while (r == 0 && at < common) {
        const size_t n = std::min(kBlock, common - at);
        r = ignoreCase ? CompareIgnoringAsciiCase(x.substr(at, n), y.substr(at, n)) : x.substr(at, n).compare(y.substr(at, n));
        at += n;
    }
    in.Spend(at / kTextBytesPerStep);
    if (r == 0)
        r = x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Compares two values as sort's flags ask; negative when a comes first.
int Order(ActionInterpreter& in, const Value& a, const Value& b, int flags, const Value& compare)
{
    if (compare.IsObject() && compare.object->Callable()) {
        const double r = in.ToNumber(in.CallValue(compare, Value(), {a, b}));
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    // Undefined goes last.
    if (a.IsUndefined() || b.IsUndefined())
        return a.IsUndefined() == b.IsUndefined() ? 0 : a.IsUndefined() ? 1 : -1;
    if (flags & kNumeric) {
        const double x = in.ToNumber(a), y = in.ToNumber(b);
        if (a.type == Value::Type::Number && b.type == Value::Type::Number)
            return x < y ? -1 : x > y ? 1 : 0;
    }
    const SharedText x = SortText(in, a), y = SortText(in, b);
    // Items holding one text are equal without a look at it.
    if (x.Identity() == y.Identity())
        return 0;
    return CompareSortTexts(in, x.str(), y.str(), flags & kCaseInsensitive);
}

// A stable sort that stays within its buffer whatever the comparison
// answers: a movie's compare function may be inconsistent (random, or
// changing as it runs), which the standard sorts do not allow. It gives
// up, the order half made, once the scripts are stopped.
template <typename Less> void StableMergeSort(ActionInterpreter& in, std::vector<size_t>& order, Less less)
{
    std::vector<size_t> buffer(order.size());
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
            if (in.Unwinding())
                return;
            const size_t mid = std::min(lo + width, order.size()), hi = std::min(lo + 2 * width, order.size());
            std::merge(order.begin() + lo, order.begin() + mid, order.begin() + mid, order.begin() + hi,
                       buffer.begin() + lo, less);
        }
        order.swap(buffer);
    }
}

// Sorts the indices of `keys`; false when UNIQUESORT found equal values.
bool SortIndices(ActionInterpreter& in, const std::vector<Value>& keys, std::vector<size_t>& order,
                 const std::function<int(const Value&, const Value&)>& compare, int flags)
{
    order.resize(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    bool equal = false;
    StableMergeSort(in, order, [&](size_t x, size_t y) {
        if (in.Spend(1))
            return false;
        int r = compare(keys[x], keys[y]);
        if (r == 0)
            equal = true;
        if (flags & kDescending)
            r = -r;
        return r < 0;
    });
    return !(equal && (flags & kUniqueSort));
}

// `items` is the array as it was when the sort began (the compare function
// may have changed the array meanwhile); its values are taken. A sort cut
// short (a throw, the scripts stopped) leaves the array as it is.
Value Sorted(ActionInterpreter& in, Object* a, std::vector<Value>& items, const std::vector<size_t>& order, int flags,
             bool ok)
{
    if (in.Unwinding())
        return Value();
    if (!ok)
        return Value::Number(0);
    if (flags & kReturnIndexedArray) {
        std::vector<Value> indices;
        indices.reserve(order.size());
        for (size_t i : order)
            indices.push_back(Value::Number(static_cast<double>(i)));
        return Value::Of(in.NewArray(std::move(indices)));
    }
    std::vector<Value> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(std::move(items[i]));
    a->items = std::move(sorted);
    in.Spend(order.size());
    return Value::Of(a);
}
} // namespace

void InstallArrayClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    proto->kind = Object::Kind::Array;
    b.array = proto;
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            Object* a = c.construct && c.self.IsObject() ? c.self.object : in.NewArray();
            a->kind = Object::Kind::Array;
            if (c.args.size() == 1 && c.args[0].type == Value::Type::Number) {
                const double n = c.args[0].number;
                if (n >= 0 && n < kMaxArrayLength)
                    in.ResizeArray(*a, static_cast<size_t>(n));
            } else {
                a->items = c.args;
            }
            return Value::Of(a);
        },
        proto);
    in.Hidden(b.global, "Array", Value::Of(ctor));
    const std::pair<const char*, int> constants[] = {{"CASEINSENSITIVE", kCaseInsensitive},
                                                     {"DESCENDING", kDescending},
                                                     {"UNIQUESORT", kUniqueSort},
                                                     {"RETURNINDEXEDARRAY", kReturnIndexedArray},
                                                     {"NUMERIC", kNumeric}};
    for (const auto& [name, value] : constants)
        in.Hidden(ctor, name, Value::Number(value));

    in.Method(proto, "push", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a)
            return Value();
        for (const Value& v : c.args)
            if (a->items.size() < kMaxArrayLength)
                a->items.push_back(v);
        return Value::Number(static_cast<double>(a->items.size()));
    });
    in.Method(proto, "pop", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a || a->items.empty())
            return Value();
        Value v = a->items.back();
        a->items.pop_back();
        return v;
    });
    in.Method(proto, "shift", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a || a->items.empty())
            return Value();
        Value v = a->items.front();
        a->items.erase(a->items.begin());
        in.Spend(a->items.size());
        return v;
    });
    in.Method(proto, "unshift", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a)
            return Value();
        if (a->items.size() + c.args.size() <= kMaxArrayLength)
            a->items.insert(a->items.begin(), c.args.begin(), c.args.end());
        in.Spend(a->items.size());
        return Value::Number(static_cast<double>(a->items.size()));
    });
    in.Method(proto, "slice", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a)
            return Value();
        const size_t size = a->items.size();
        const size_t from = Clamp(in.ToNumber(c.Arg(0)), size);
        const size_t to = c.args.size() < 2 ? size : Clamp(in.ToNumber(c.Arg(1)), size);
        // The conversions may have run code that shortened the list: what is gone reads as undefined.
        std::vector<Value> part;
        for (size_t i = from; i < to; ++i)
            part.push_back(i < a->items.size() ? a->items[i] : Value());
        in.Spend(part.size());
        return Value::Of(in.NewArray(std::move(part)));
    });
    in.Method(proto, "splice", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a || c.args.empty())
            return Value();
        const size_t size = a->items.size();
        size_t from = Clamp(in.ToNumber(c.Arg(0)), size);
        size_t count = size - from;
        if (c.args.size() >= 2) {
            const double n = in.ToNumber(c.Arg(1));
            count = std::isnan(n) || n < 0 ? 0 : static_cast<size_t>(std::min<double>(n, size - from));
        }
        // The conversions may have run code that shortened the list.
        from = std::min(from, a->items.size());
        count = std::min(count, a->items.size() - from);
        std::vector<Value> removed(a->items.begin() + static_cast<long>(from),
                                   a->items.begin() + static_cast<long>(from + count));
        a->items.erase(a->items.begin() + static_cast<long>(from), a->items.begin() + static_cast<long>(from + count));
        if (c.args.size() > 2 && a->items.size() + c.args.size() <= kMaxArrayLength)
            a->items.insert(a->items.begin() + static_cast<long>(from), c.args.begin() + 2, c.args.end());
        // The items after the cut moved.
        in.Spend(a->items.size() - from + removed.size());
        return Value::Of(in.NewArray(std::move(removed)));
    });
    in.Method(proto, "concat", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (a && in.Spend(a->items.size()))
            return Value();
        std::vector<Value> items = a ? a->items : std::vector<Value>();
        // Each list appended counts its items, up to the length limit.
        for (const Value& v : c.args) {
            const bool list = v.IsObject() && v.object->kind == Object::Kind::Array;
            const size_t count = std::min(list ? v.object->items.size() : 1, kMaxArrayLength - items.size());
            if (in.Spend(count))
                return Value();
            if (list)
                items.insert(items.end(), v.object->items.begin(), v.object->items.begin() + static_cast<long>(count));
            else if (count)
                items.push_back(v);
        }
        return Value::Of(in.NewArray(std::move(items)));
    });
    in.Method(proto, "join", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a)
            return Value();
        return Value::String(JoinItems(in, a, c.Arg(0).IsUndefined() ? "," : in.ToString(c.Arg(0)), 0));
    });
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        return Value::String(a ? JoinItems(in, a, ",", 0) : "[object Object]");
    });
    in.Method(proto, "reverse", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a)
            return Value();
        std::reverse(a->items.begin(), a->items.end());
        in.Spend(a->items.size());
        return c.self;
    });
    // sort(), sort(flags), sort(compare), sort(compare, flags)
    in.Method(proto, "sort", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a)
            return Value();
        Value compare;
        int flags = 0;
        if (c.Arg(0).IsObject() && c.Arg(0).object->Callable()) {
            compare = c.Arg(0);
            flags = ToInt32(in.ToNumber(c.Arg(1)));
        } else if (!c.Arg(0).IsUndefined()) {
            flags = ToInt32(in.ToNumber(c.Arg(0)));
        }
        std::vector<size_t> order;
        if (in.Spend(a->items.size()))
            return Value();
        std::vector<Value> items = a->items;
        const bool ok = SortIndices(in, items, order,
                                    [&](const Value& x, const Value& y) { return Order(in, x, y, flags, compare); }, flags);
        return Sorted(in, a, items, order, flags, ok);
    });
    // sortOn(name or [names], flags or [flags per name])
    in.Method(proto, "sortOn", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* a = Self(in, c);
        if (!a)
            return Value();
        std::vector<SharedText> names;
        std::vector<int> flagList;
        const Value fields = c.Arg(0), options = c.Arg(1);
        const auto isList = [](const Value& v) { return v.IsObject() && v.object->kind == Object::Kind::Array; };
        if ((isList(fields) && in.Spend(fields.object->items.size())) ||
            (isList(options) && in.Spend(options.object->items.size())))
            return Value();
        if (isList(fields)) {
            // Copies: turning an item into text or a number may run code that changes the list.
            // Each name made is spent: a long list takes a while.
            for (const Value& v : std::vector<Value>(fields.object->items)) {
                if (in.Spend(1))
                    return Value();
                names.push_back(SortText(in, v));
            }
        } else {
            names.push_back(SortText(in, fields));
        }
        int flags = 0;
        if (isList(options)) {
            for (const Value& v : std::vector<Value>(options.object->items))
                flagList.push_back(ToInt32(in.ToNumber(v)));
        } else {
            flags = ToInt32(in.ToNumber(options));
        }
        if (flagList.size() != names.size())
            flagList.assign(names.size(), flags);
        else
            flags = flagList.empty() ? 0 : flagList[0] & (kUniqueSort | kReturnIndexedArray);
        std::vector<size_t> order;
        if (in.Spend(a->items.size()))
            return Value();
        std::vector<Value> items = a->items;
        const bool ok = SortIndices(in, items, order,
                                    [&](const Value& x, const Value& y) {
                                        // Each name is a comparison of its own, its text read to look it up.
                                        for (size_t i = 0; i < names.size(); ++i) {
                                            if (in.Spend(1 + names[i].size() / kTextBytesPerStep))
                                                return 0;
                                            int r = Order(in, in.Get(x, names[i]), in.Get(y, names[i]), flagList[i], Value());
                                            if ((flagList[i] & kDescending) != (flags & kDescending))
                                                r = -r;
                                            if (r != 0)
                                                return r;
                                        }
                                        return 0;
                                    },
                                    flags);
        return Sorted(in, a, items, order, flags, ok);
    });
}

} // namespace swf
