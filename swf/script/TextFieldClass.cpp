// TextField: placed text fields as script objects, their properties and
// methods, MovieClip.createTextField, and fields bound to variables.
#include <cmath>
#include <utility>

#include "swf/TextField.h"
#include "swf/Utf8.h"
#include "swf/script/Context.h"
#include "swf/script/TextFormat.h"

namespace swf {

namespace {

// A located field: the clip holding it, its depth there, its display object and its text state.
// All are null when no field was found, and callers test state.
struct FieldRef {
    TimelineState* owner = nullptr;
    uint16_t depth = 0;
    DisplayObject* object = nullptr;
    TextFieldState* state = nullptr;
};

// Calls `f` for every placed field until it returns true.
template <class F> void EachField(TimelineState* root, F f)
{
    // An explicit stack walks the clip tree without recursion; each sprite is pushed as it is met.
    std::vector<TimelineState*> todo;
    if (root)
        todo.push_back(root);
    while (!todo.empty()) {
        TimelineState* t = todo.back();
        todo.pop_back();
        for (auto& [depth, o] : t->MutableObjects()) {
            // A field is offered before its sprite is queued, and a callback returning true ends
            // the whole walk.
            if (o.field && f(FieldRef{t, depth, &o, o.field.get()}))
                return;
            if (o.sprite)
                todo.push_back(o.sprite.get());
        }
    }
}

// The placed field whose script object `self` is: looked for on the clip
// the object was made for only.
FieldRef FieldOf(ActionInterpreter& in, const Value& self)
{
    // fieldOwner is the clip id recorded when the script object was made. If that clip is gone, or
    // no field there has this object as its members, the result is empty.
    TimelineState* owner = self.IsObject() ? in.FindClip(self.object->fieldOwner) : nullptr;
    if (owner)
        for (auto& [depth, o] : owner->MutableObjects())
            if (o.field && o.field->members == self.object)
                return FieldRef{owner, depth, &o, o.field.get()};
    return FieldRef();
}

double Finite(ActionInterpreter& in, const Value& v, double limit = 1e7)
{
    const double n = in.ToNumber(v);
    // Non-finite values become 0 and the rest are clamped to plus or minus limit, so later casts
    // to integer types get values in range.
    return std::isfinite(n) ? std::max(-limit, std::min(limit, n)) : 0;
}

// Example: r 0x12, g 0x34, b 0x56 give 0x123456, which is 1193046.
Value ColorValue(Rgba c) { return Value::Number((c.r << 16) | (c.g << 8) | c.b); }

Rgba ColorOf(ActionInterpreter& in, const Value& v)
{
    // Goes through int64 so negatives wrap: -1 becomes 0xFFFFFFFF and gives white. Bits above the
    // low 24 are dropped by the byte casts, and alpha is always opaque.
    const uint32_t rgb = static_cast<uint32_t>(static_cast<int64_t>(Finite(in, v, 4294967295.0)));
    return Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

// What a field's variable holds: its markup when it is an HTML field.
std::string BoundText(const TextFieldState& s) { return s.def.html ? s.HtmlText() : s.PlainText(); }

// What a field's text grew by since it held `before` bytes is data made.
void CountFieldGrowth(ActionInterpreter& in, const TextFieldState& s, size_t before)
{
    const size_t after = s.HeldBytes();
    // Shrinking counts nothing; only bytes added are reported.
    if (after > before)
        in.MadeData(after - before);
}

// New text, plain or markup; a bound variable follows it.
void SetFieldText(ActionInterpreter& in, FieldRef& r, const std::string& text, bool html)
{
    TextFieldState& s = *r.state;
    const size_t before = s.HeldBytes();
    if (html)
        s.SetHtmlText(text);
    else
        s.SetText(text);
    if (!s.variable.empty()) {
        // boundText is recorded before the variable is written. SyncTextFields then finds the
        // variable equal to it and does not set the text again.
        s.bound = true;
        s.boundText = BoundText(s);
    }
    CountFieldGrowth(in, s, before);
    // The variable is written last, after the growth is counted, since writing it may run script.
    if (!s.variable.empty())
        in.SetVariableAt(*r.owner, s.variable, Value::String(s.boundText));
}

void Restyle(ActionInterpreter& in, FieldRef& r, size_t begin, size_t end, const FormatChange& change)
{
    StyledText& t = r.state->text;
    // Compacted before chars and styleOf are indexed below.
    t.Compact();
    const size_t n = t.chars.size();
    // The end is clamped to the text, and an empty or reversed range changes nothing.
    end = std::min(end, n);
    if (begin >= end)
        return;
    // Paragraph formats go to the whole paragraphs the range touches.
    FormatChange character = change, paragraph = change;
    const uint32_t paragraphBits = FormatChange::kAlign | FormatChange::kLeftMargin | FormatChange::kRightMargin |
                                   FormatChange::kIndent | FormatChange::kLeading | FormatChange::kBlockIndent |
                                   FormatChange::kBullet;
    // Character bits go only to the range, and paragraph bits only to whole paragraphs.
    character.set &= ~paragraphBits;
    paragraph.set &= paragraphBits;
    const auto apply = [&](size_t k, const FormatChange& c) {
        TextStyle style = t.StyleAt(k);
        c.ApplyTo(style);
        t.styleOf[k] = t.Intern(style);
    };
    for (size_t k = begin; k < end; ++k)
        apply(k, character);
    if (paragraph.set) {
        size_t a = begin, b = end;
        // The range widens back to just after the previous carriage return and forward to the next
        // one, which is included. Example: in "ab\rcd\ref", the range 4..5 ("d") widens to 3..6,
        // "cd\r".
        while (a > 0 && t.chars[a - 1] != U'\r')
            --a;
        while (b < n && t.chars[b - 1] != U'\r')
            ++b;
        for (size_t k = a; k < b; ++k)
            apply(k, paragraph);
    }
    // Time is charged per character in the given range, not per character of the widened
    // paragraphs.
    in.Spend(end - begin);
    r.state->Changed();
}

// The range a method's leading arguments give: none, one index, or begin and end.
void RangeOf(ActionInterpreter& in, const CallInfo& c, size_t given, size_t length, size_t& begin, size_t& end)
{
    // The defaults cover the whole text.
    begin = 0;
    end = length;
    const auto index = [&](const Value& v) {
        const double d = in.ToNumber(v);
        // Negative, NaN or infinite values give 0; other values are clamped to the length.
        return d >= 0 && std::isfinite(d) ? static_cast<size_t>(std::min<double>(d, static_cast<double>(length))) : 0;
    };
    // A negative or NaN first index keeps the whole text. With length 10, (3) gives 3..4, (3, 20)
    // gives 3..10, and (-1, 5) gives 0..10.
    if (given >= 1 && in.ToNumber(c.Arg(0)) >= 0) {
        begin = index(c.Arg(0));
        end = given >= 2 ? index(c.Arg(1)) : std::min(begin + 1, length);
    }
}

// What a setter turns its value into; the value is turned so before the
// setter finds its field, since that may run code that removes the field.
enum class Takes { Bool, Text, Number };

struct FieldProperty {
    const char* name;
    Value (*get)(ActionInterpreter&, FieldRef&);
    void (*set)(ActionInterpreter&, FieldRef&, const Value&); // null: read only
    // SetField converts only object values ahead of time; primitive values reach the setter
    // unchanged.
    Takes takes = Takes::Bool;
};

// Indexed by the AutoSize value, so this order must match that enum's order.
const char* const kAutoSizes[] = {"none", "left", "center", "right"};

const FieldProperty kProperties[] = {
    {"text", [](ActionInterpreter&, FieldRef& r) { return Value::String(r.state->PlainText()); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { SetFieldText(in, r, in.ToString(v), false); }, Takes::Text},
    {"htmlText",
     [](ActionInterpreter&, FieldRef& r) {
         // Fields that are not HTML report their plain text for htmlText too.
         return Value::String(r.state->def.html ? r.state->HtmlText() : r.state->PlainText());
     },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { SetFieldText(in, r, in.ToString(v), r.state->def.html); }, Takes::Text},
    {"html", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.state->def.html); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.state->def.html = in.ToBool(v); }},
    {"variable",
     [](ActionInterpreter&, FieldRef& r) {
         // An unbound field reports null rather than "".
         return r.state->variable.empty() ? Value::Null() : Value::String(r.state->variable);
     },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         // null or undefined unbinds the field. Clearing bound makes the next SyncTextFields bind
         // it afresh.
         r.state->variable = v.IsNullish() ? std::string() : in.ToString(v);
         r.state->bound = false;
         r.state->boundText.clear();
     }, Takes::Text},
    {"autoSize",
     [](ActionInterpreter&, FieldRef& r) {
         return Value::String(kAutoSizes[static_cast<int>(r.state->autoSize)]);
     },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         using A = TextFieldState::AutoSize;
         A mode = A::None;
         // true means left and false means none. A string that names no mode also gives none.
         if (v.type == Value::Type::Bool)
             mode = v.boolean ? A::Left : A::None;
         else
             for (int i = 0; i < 4; ++i)
                 if (in.ToString(v) == kAutoSizes[i])
                     mode = static_cast<A>(i);
         r.state->autoSize = mode;
         r.state->Changed();
     }, Takes::Text},
    {"textColor", [](ActionInterpreter&, FieldRef& r) { return ColorValue(r.state->newFormat.color); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         FormatChange change;
         // Sets the color for text added later and restyles every character already there.
         change.style.color = ColorOf(in, v);
         change.set = FormatChange::kColor;
         change.ApplyTo(r.state->newFormat);
         Restyle(in, r, 0, r.state->text.chars.size(), change);
     }, Takes::Number},
    {"border", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.state->def.border); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.state->def.border = in.ToBool(v); }},
    {"borderColor", [](ActionInterpreter&, FieldRef& r) { return ColorValue(r.state->borderColor); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.state->borderColor = ColorOf(in, v); }, Takes::Number},
    {"background", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.state->background); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.state->background = in.ToBool(v); }},
    {"backgroundColor", [](ActionInterpreter&, FieldRef& r) { return ColorValue(r.state->backgroundColor); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.state->backgroundColor = ColorOf(in, v); }, Takes::Number},
    {"multiline", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.state->def.multiline); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         r.state->def.multiline = in.ToBool(v);
         r.state->Changed();
     }},
    {"wordWrap", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.state->def.wordWrap); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         r.state->def.wordWrap = in.ToBool(v);
         r.state->Changed();
     }},
    {"password", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.state->def.password); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         r.state->def.password = in.ToBool(v);
         r.state->Changed();
     }},
    {"embedFonts", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.state->def.useOutlines); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         r.state->def.useOutlines = in.ToBool(v);
         r.state->Changed();
     }},
    {"selectable", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.state->selectable); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.state->selectable = in.ToBool(v); }},
    {"type", [](ActionInterpreter&, FieldRef& r) { return Value::String(r.state->input ? "input" : "dynamic"); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         // Strings other than "input" and "dynamic" leave the type as it is.
         const std::string type = in.ToString(v);
         if (type == "input" || type == "dynamic")
             r.state->input = type == "input";
     }, Takes::Text},
    {"maxChars",
     [](ActionInterpreter&, FieldRef& r) {
         // 0 means no limit and reads as null.
         return r.state->maxChars > 0 ? Value::Number(r.state->maxChars) : Value::Null();
     },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         // null or undefined removes the limit; other values are clamped to 0..65535.
         r.state->maxChars = v.IsNullish() ? 0 : static_cast<int>(std::max(0.0, Finite(in, v, 65535)));
     }, Takes::Number},
    {"length",
     [](ActionInterpreter&, FieldRef& r) { return Value::Number(static_cast<double>(r.state->text.chars.size())); },
     nullptr},
    {"textWidth",
     [](ActionInterpreter&, FieldRef& r) {
         // Layout measures in twips, so dividing by 20 gives pixels.
         return Value::Number(std::round(r.state->Layout(r.owner->GetMovie()).textWidth / 20));
     },
     nullptr},
    {"textHeight",
     [](ActionInterpreter&, FieldRef& r) {
         return Value::Number(std::round(r.state->Layout(r.owner->GetMovie()).textHeight / 20));
     },
     nullptr},
    {"_x", [](ActionInterpreter&, FieldRef& r) { return Value::Number(r.object->place.matrix.tx / 20); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.object->place.matrix.tx = Finite(in, v) * 20; }, Takes::Number},
    {"_y", [](ActionInterpreter&, FieldRef& r) { return Value::Number(r.object->place.matrix.ty / 20); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.object->place.matrix.ty = Finite(in, v) * 20; }, Takes::Number},
    // A field's size is its bounds' (scaled), and setting it resizes the bounds.
    {"_width",
     [](ActionInterpreter&, FieldRef& r) {
         // The field is laid out first, then its bounds width is scaled by the length of the
         // matrix's x column.
         r.state->Layout(r.owner->GetMovie());
         const Matrix& m = r.object->place.matrix;
         return Value::Number(r.state->def.bounds.Width() * std::hypot(m.a, m.b) / 20);
     },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         const Matrix& m = r.object->place.matrix;
         // A zero scale is taken as 1 to avoid dividing by it. Example: at _xscale 200, setting
         // _width to 100 gives 100 * 20 / 2 = 1000 twips of bounds.
         const double scale = std::hypot(m.a, m.b) > 0 ? std::hypot(m.a, m.b) : 1;
         Rect& b = r.state->def.bounds;
         b.xMax = b.xMin + static_cast<int32_t>(std::max(0.0, Finite(in, v) * 20 / scale));
         r.state->Changed();
     }, Takes::Number},
    {"_height",
     [](ActionInterpreter&, FieldRef& r) {
         r.state->Layout(r.owner->GetMovie());
         const Matrix& m = r.object->place.matrix;
         return Value::Number(r.state->def.bounds.Height() * std::hypot(m.c, m.d) / 20);
     },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         const Matrix& m = r.object->place.matrix;
         const double scale = std::hypot(m.c, m.d) > 0 ? std::hypot(m.c, m.d) : 1;
         Rect& b = r.state->def.bounds;
         b.yMax = b.yMin + static_cast<int32_t>(std::max(0.0, Finite(in, v) * 20 / scale));
         r.state->Changed();
     }, Takes::Number},
    {"_xscale",
     [](ActionInterpreter&, FieldRef& r) {
         return Value::Number(std::hypot(r.object->place.matrix.a, r.object->place.matrix.b) * 100);
     },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         Matrix& m = r.object->place.matrix;
         const double old = std::hypot(m.a, m.b), scale = Finite(in, v, 1e6) / 100;
         // Keeps the direction of the x column and sets its length. With no previous length the
         // column becomes (scale, 0). Example: a = 1, b = 0 with _xscale 50 gives a = 0.5.
         m.a = old > 0 ? m.a / old * scale : scale;
         m.b = old > 0 ? m.b / old * scale : 0;
     }, Takes::Number},
    {"_yscale",
     [](ActionInterpreter&, FieldRef& r) {
         return Value::Number(std::hypot(r.object->place.matrix.c, r.object->place.matrix.d) * 100);
     },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         Matrix& m = r.object->place.matrix;
         const double old = std::hypot(m.c, m.d), scale = Finite(in, v, 1e6) / 100;
         // Same for the y column; with no previous length it becomes (0, scale).
         m.c = old > 0 ? m.c / old * scale : 0;
         m.d = old > 0 ? m.d / old * scale : scale;
     }, Takes::Number},
    {"_alpha", [](ActionInterpreter&, FieldRef& r) { return Value::Number(r.object->place.color.aMult * 100.0 / 256); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) {
         // aMult 256 is full opacity, so _alpha 50 gives 128. The clamp of 12800 caps aMult at
         // 32768.
         r.object->place.color.aMult = static_cast<int32_t>(Finite(in, v, 12800) * 2.56);
     }, Takes::Number},
    {"_visible", [](ActionInterpreter&, FieldRef& r) { return Value::Bool(r.object->place.visible); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.object->place.visible = in.ToBool(v); }},
    {"_name", [](ActionInterpreter&, FieldRef& r) { return Value::String(r.object->place.name); },
     [](ActionInterpreter& in, FieldRef& r, const Value& v) { r.owner->Rename(r.depth, in.NewName(v)); }, Takes::Text},
    {"_parent", [](ActionInterpreter&, FieldRef& r) { return Value::Clip(r.owner->id); }, nullptr},
    {"_target",
     [](ActionInterpreter& in, FieldRef& r) {
         const std::string path = in.TargetPath(*r.owner);
         // The root path "/" is dropped so that a field on the root reads "/name", not "//name". A
         // clip at "/a" gives "/a/name".
         return Value::String((path == "/" ? "" : path) + "/" + r.object->place.name);
     },
     nullptr},
};

// Text made or taken by a property counts against the step's time, with
// the characters the field holds.
void SpendOnField(ActionInterpreter& in, const FieldRef& r, const Value& v)
{
    // Charges the bytes of the text read or written plus the field's character count, divided by
    // kTextBytesPerStep.
    in.Spend((v.string.size() + r.state->text.chars.size()) / kTextBytesPerStep);
}

template <size_t I> Value GetField(ActionInterpreter& in, CallInfo& c)
{
    // Each property index has its own instance, so each accessor reaches its table entry directly.
    FieldRef r = FieldOf(in, c.self);
    if (!r.state)
        return Value();
    Value v = kProperties[I].get(in, r);
    if (v.type == Value::Type::String)
        SpendOnField(in, r, v);
    return v;
}

template <size_t I> Value SetField(ActionInterpreter& in, CallInfo& c)
{
    // The field is checked first, so a missing field or a read-only property skips the conversion
    // and runs no script.
    if (!FieldOf(in, c.self).state || !kProperties[I].set)
        return Value();
    Value v = c.Arg(0);
    // Objects are converted before the field is found again, since their conversion may run script
    // that removes it.
    if (v.IsObject() && kProperties[I].takes == Takes::Text)
        v = Value::String(in.ToString(v));
    else if (v.IsObject() && kProperties[I].takes == Takes::Number)
        v = Value::Number(in.ToNumber(v));
    FieldRef r = FieldOf(in, c.self);
    if (r.state) {
        kProperties[I].set(in, r, v);
        // Each set that reaches a field marks the host changed, whether or not the value differed.
        in.Host().Changed();
        if (v.type == Value::Type::String)
            SpendOnField(in, r, v);
    }
    return Value();
}

template <size_t... I> void AddProperties(ActionInterpreter& in, Object* proto, std::index_sequence<I...>)
{
    const auto add = [&](const char* name, Native get, Native set) {
        Object* getter = in.NewFunction(get);
        Object* setter = in.NewFunction(set);
        const std::string key = in.Key(name);
        Property* p = proto->Find(key);
        // An existing property of that name is reused, otherwise one is added. Either way it gets
        // the getter and setter pair and is hidden from enumeration.
        if (!p)
            p = &proto->Add(name);
        p->getter = getter;
        p->setter = setter;
        p->flags |= kDontEnum;
    };
    (add(kProperties[I].name, GetField<I>, SetField<I>), ...);
}

void InstallMethods(ActionInterpreter& in, Object* proto)
{
    // setTextFormat([begin, [end,]] format)
    in.Method(proto, "setTextFormat", [](ActionInterpreter& in, CallInfo& c) -> Value {
        FieldRef r = FieldOf(in, c.self);
        if (!r.state || c.args.empty())
            return Value();
        size_t begin = 0, end = 0;
        // The last argument is the format, and all arguments before it form the range.
        RangeOf(in, c, c.args.size() - 1, r.state->text.chars.size(), begin, end);
        const FormatChange change = ReadFormat(in, c.args.back());
        // Found again: the conversions may have run code that removed it.
        if (!(r = FieldOf(in, c.self)).state)
            return Value();
        Restyle(in, r, begin, end, change);
        in.Host().Changed();
        return Value();
    });
    in.Method(proto, "getTextFormat", [](ActionInterpreter& in, CallInfo& c) -> Value {
        FieldRef r = FieldOf(in, c.self);
        if (!r.state)
            return Value();
        size_t begin = 0, end = 0;
        // All arguments form the range; with none, the whole text is read.
        RangeOf(in, c, c.args.size(), r.state->text.chars.size(), begin, end);
        if (!(r = FieldOf(in, c.self)).state)
            return Value();
        const StyledText& t = r.state->text;
        end = std::min(end, t.chars.size());
        std::vector<const TextStyle*> styles;
        // One flag per interned style, so each style is reported once however many characters use
        // it.
        std::vector<bool> seen(t.styles.size(), false);
        for (size_t k = begin; k < end; ++k)
            if (!seen[t.styleOf[k]]) {
                seen[t.styleOf[k]] = true;
                styles.push_back(&t.styles[t.styleOf[k]]);
            }
        in.Spend(end - std::min(begin, end));
        // An empty range reports the format that new text would get.
        if (styles.empty())
            styles.push_back(&r.state->newFormat);
        return MakeFormat(in, styles);
    });
    in.Method(proto, "setNewTextFormat", [](ActionInterpreter& in, CallInfo& c) -> Value {
        if (!FieldOf(in, c.self).state)
            return Value();
        // The format is read before the field is found again, since reading it may run script.
        const FormatChange change = ReadFormat(in, c.Arg(0));
        FieldRef r = FieldOf(in, c.self);
        if (r.state) {
            change.ApplyTo(r.state->newFormat);
            r.state->Changed();
        }
        return Value();
    });
    in.Method(proto, "getNewTextFormat", [](ActionInterpreter& in, CallInfo& c) -> Value {
        FieldRef r = FieldOf(in, c.self);
        return r.state ? MakeFormat(in, {&r.state->newFormat}) : Value();
    });
    // replaceText(begin, end, text): the new text takes the format of what it replaces.
    in.Method(proto, "replaceText", [](ActionInterpreter& in, CallInfo& c) -> Value {
        FieldRef r = FieldOf(in, c.self);
        // Fewer than three arguments changes nothing.
        if (!r.state || c.args.size() < 3)
            return Value();
        size_t begin = 0, end = 0;
        RangeOf(in, c, 2, r.state->text.chars.size(), begin, end);
        if (end < begin)
            return Value();
        // Decoded before the field is found again, since ToString may run script.
        const std::u32string text = DecodeUtf8(in.ToString(c.Arg(2)));
        // Found again: the conversions may have run code that removed or changed it.
        if (!(r = FieldOf(in, c.self)).state)
            return Value();
        StyledText& t = r.state->text;
        const size_t before = r.state->HeldBytes();
        // The range is clamped again to the text as it is now.
        end = std::min(end, t.chars.size());
        begin = std::min(begin, end);
        // Inserted text takes the style at begin. At the end it takes the last character's style,
        // and in an empty field the new-text format.
        const TextStyle style = begin < t.chars.size() ? t.StyleAt(begin)
                                : begin > 0        ? t.StyleAt(begin - 1)
                                                   : r.state->newFormat;
        StyledText insert;
        for (char32_t ch : text)
            if (t.chars.size() - (end - begin) + insert.chars.size() < kMaxFieldChars)
                insert.chars += ch == U'\n' ? U'\r' : ch;
        t.Compact();
        // Compacted before interning, so the index is valid in the compacted table.
        const uint16_t index = t.Intern(style);
        t.chars.replace(begin, end - begin, insert.chars);
        // styleOf stays the same length as chars: the entries of the replaced span are dropped and
        // one is added per inserted character.
        t.styleOf.erase(t.styleOf.begin() + static_cast<std::ptrdiff_t>(begin),
                        t.styleOf.begin() + static_cast<std::ptrdiff_t>(end));
        t.styleOf.insert(t.styleOf.begin() + static_cast<std::ptrdiff_t>(begin), insert.chars.size(), index);
        in.Spend((text.size() + t.chars.size()) / kTextBytesPerStep);
        CountFieldGrowth(in, *r.state, before);
        r.state->Changed();
        in.Host().Changed();
        return Value();
    });
    in.Method(proto, "getDepth", [](ActionInterpreter& in, CallInfo& c) -> Value {
        FieldRef r = FieldOf(in, c.self);
        // Depths are reported relative to kScriptDepthBase, so fields placed by the timeline read
        // as negative.
        return r.state ? Value::Number(static_cast<int>(r.depth) - kScriptDepthBase) : Value();
    });
    // Only fields at script depths can be removed.
    in.Method(proto, "removeTextField", [](ActionInterpreter& in, CallInfo& c) -> Value {
        FieldRef r = FieldOf(in, c.self);
        if (r.state && r.depth >= kScriptDepthBase) {
            r.owner->Remove(r.depth);
            in.Host().Changed();
        }
        return Value();
    });
}

} // namespace

Object* ActionInterpreter::FieldObject(TimelineState& owner, DisplayObject& o)
{
    if (!o.field)
        return nullptr;
    // The script object is made once, on first request, and keeps its clip id so FieldOf and
    // FieldPath can find the field again.
    if (!o.field->members) {
        o.field->members = NewObject(classes_.textField);
        o.field->members->fieldOwner = owner.id;
    }
    return o.field->members;
}

Object* ActionInterpreter::FieldNamed(TimelineState& clip, const std::string& name)
{
    // An empty name matches nothing.
    const std::set<uint16_t>* depths = name.empty() ? nullptr : clip.DepthsNamed(name);
    if (!depths)
        return nullptr;
    for (uint16_t depth : *depths) {
        DisplayObject& o = clip.MutableObjects().at(depth);
        // DepthsNamed narrows the search and SameName decides the match; the first field found
        // among those depths wins.
        if (o.field && SameName(o.place.name, name))
            return FieldObject(clip, o);
    }
    return nullptr;
}

bool ActionInterpreter::FieldPath(const Object& field, std::string& path)
{
    TimelineState* owner = field.fieldOwner ? FindClip(field.fieldOwner) : nullptr;
    if (!owner)
        return false;
    for (auto& entry : owner->MutableObjects())
        if (entry.second.field && entry.second.field->members == &field) {
            // The path is the clip's string form followed by a dot and the field's name.
            path = ToString(Value::Clip(owner->id)) + "." + entry.second.place.name;
            return true;
        }
    return false;
}

Value ActionInterpreter::GetVariableAt(TimelineState& clip, const std::string& path)
{
    Context cx;
    // The clip is both the current and the original target, with the global registers, as if
    // script on that clip named the path.
    cx.target = cx.original = clip.id;
    cx.registers = &globalRegisters_;
    return GetVariable(path, cx);
}

void ActionInterpreter::SetVariableAt(TimelineState& clip, const std::string& path, const Value& v)
{
    Context cx;
    cx.target = cx.original = clip.id;
    cx.registers = &globalRegisters_;
    SetVariable(path, v, cx);
}

bool ActionInterpreter::SyncTextFields()
{
    // Nothing syncs once the interpreter is exhausted or there is no root; the result is true only
    // if some field's text was replaced from its variable.
    if (!host_.Root() || exhausted_)
        return false;
    // Found again one by one: reading a variable may run a getter.
    std::vector<std::pair<uint64_t, uint64_t>> bound; // clip id, field id
    // Only ids are kept, so fields that script removes during the reads are skipped rather than
    // reached through stale pointers.
    EachField(host_.Root(), [&](const FieldRef& r) {
        if (!r.state->variable.empty())
            bound.emplace_back(r.owner->id, r.state->id);
        return false;
    });
    if (bound.empty())
        return false;
    bool changed = false;
    GuardedRun([&] {
        for (const auto& [clipId, fieldId] : bound) {
            TimelineState* owner = FindClip(clipId);
            if (!owner)
                continue;
            // A shared pointer keeps the state alive even if the variable read removes the field.
            std::shared_ptr<TextFieldState> state;
            for (auto& entry : owner->MutableObjects())
                if (entry.second.field && entry.second.field->id == fieldId)
                    state = entry.second.field;
            if (!state || state->variable.empty())
                continue;
            const Value v = GetVariableAt(*owner, state->variable);
            if (!state->bound) {
                // A variable not set yet takes the field's first text.
                state->bound = true;
                // On first binding, an undefined variable gets the field's text unless the field
                // is empty. A defined variable falls through and replaces the field's text.
                if (v.IsUndefined()) {
                    state->boundText = BoundText(*state);
                    // The getter may have removed the clip.
                    if (!state->text.chars.empty() && (owner = FindClip(clipId)) != nullptr)
                        SetVariableAt(*owner, state->variable, Value::String(state->boundText));
                    continue;
                }
            }
            if (v.IsUndefined())
                continue;
            const std::string text = ToString(v);
            // A variable equal to the last bound text leaves the field untouched, including text
            // that SetFieldText just wrote.
            if (text == state->boundText)
                continue;
            const size_t before = state->HeldBytes();
            state->boundText = text;
            if (state->def.html)
                state->SetHtmlText(text);
            else
                state->SetText(text);
            CountFieldGrowth(*this, *state, before);
            changed = true;
        }
    });
    return changed;
}

void InstallTextFieldClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    b.textField = proto;
    // The constructor only returns this; fields are made by createTextField or by the timeline.
    Object* ctor = in.NewFunction([](ActionInterpreter&, CallInfo& c) -> Value { return c.self; }, proto);
    in.Hidden(b.global, "TextField", Value::Of(ctor));
    // The property count comes from the table's size, so adding a row installs its accessors.
    AddProperties(in, proto, std::make_index_sequence<sizeof kProperties / sizeof kProperties[0]>());
    InstallMethods(in, proto);

    // createTextField(name, depth, x, y, width, height)
    in.Method(b.movieClip, "createTextField", [](ActionInterpreter& in, CallInfo& c) -> Value {
        // Script depths start at kScriptDepthBase, so a given depth of 0 places the field at
        // kScriptDepthBase. Results outside 0..65535, or NaN, return undefined.
        const double depth = in.ToNumber(c.Arg(1)) + kScriptDepthBase;
        if (!ClipValue(in, c.self) || !(depth >= 0 && depth < 65536))
            return Value();
        EditTextCharacter def;
        // Width and height in pixels become twips and are never negative.
        def.bounds = Rect{0, static_cast<int32_t>(std::max(0.0, Finite(in, c.Arg(4)) * 20)), 0,
                          static_cast<int32_t>(std::max(0.0, Finite(in, c.Arg(5)) * 20))};
        auto state = std::make_shared<TextFieldState>(def);
        // New fields default to Times New Roman and to the dynamic type.
        state->newFormat.font = "Times New Roman";
        state->input = false;
        Placement place;
        place.name = in.NewName(c.Arg(0));
        place.matrix = Matrix::Translate(Finite(in, c.Arg(2)) * 20, Finite(in, c.Arg(3)) * 20);
        // Found again: the conversions may have run code that removed it.
        TimelineState* t = ClipValue(in, c.self);
        if (!t)
            return Value();
        DisplayObject* o =
            t->PlaceScriptedField(static_cast<uint16_t>(depth), std::move(state), place, in.Host().CurrentTick());
        // If placement fails, the call returns undefined.
        if (!o)
            return Value();
        in.Host().Changed();
        // Returns the field's script object, which is made here on first use.
        return Value::Of(in.FieldObject(*t, *o));
    });
}

} // namespace swf
