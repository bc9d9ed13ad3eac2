// Finding things by name: clips by path, variables along the scope chain,
// members of objects and clips with their prototypes.
#include <algorithm>
#include <cmath>

#include "swf/AsciiCase.h"
#include "swf/ClipGeometry.h"
#include "swf/script/Context.h"
#include "swf/script/Convert.h"
#include "swf/script/Limits.h"

namespace swf {

namespace {
// The position of each name is the property number that GetProperty and SetProperty switch on, so
// the order must not change: 0 is _x, 8 _width, 13 _name, 20 and 21 the mouse pair. Inserting a
// name shifts every later case.
const char* const kPropertyNames[] = {"_x",        "_y",       "_xscale",     "_yscale",    "_currentframe", "_totalframes",
                                      "_alpha",    "_visible", "_width",      "_height",    "_rotation",     "_target",
                                      "_framesloaded", "_name", "_droptarget", "_url",      "_highquality",  "_focusrect",
                                      "_soundbuftime", "_quality", "_xmouse",  "_ymouse"};
// The count comes from the array itself (22 here), so ClipPropertyCount stays in step with the
// table.
constexpr int kPropertyCount = sizeof kPropertyNames / sizeof kPropertyNames[0];

// Returns the name's position in the table, or -1. Matching ignores ASCII case whatever the movie
// version, so "_X" and "_x" both give 0. Names not starting with '_' are turned away before the
// loop.
int PropertyIndex(const std::string& name)
{
    if (name.empty() || name[0] != '_')
        return -1;
    for (int i = 0; i < kPropertyCount; ++i)
        if (EqualIgnoringAsciiCase(name, kPropertyNames[i]))
            return i;
    return -1;
}

// An array index: digits without a leading zero.
bool IndexOf(const std::string& name, size_t& index)
{
    // At most nine digits keeps the value below 10^9, so the sum cannot overflow. "0" is an index
    // but "01" is not, and the empty name is never one. "42" builds 4 then 4*10+2 = 42.
    if (name.empty() || name.size() > 9 || (name[0] == '0' && name.size() > 1))
        return false;
    index = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return false;
        index = index * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}
} // namespace

// Reports the table's size, 22 names.
int ClipPropertyCount() { return kPropertyCount; }

// From version 7 on, names keep their case as lookup keys; before that they are lowered, so "Foo"
// and "foo" share one property.
std::string ActionInterpreter::Key(const std::string& name) const { return version_ >= 7 ? name : Lower(name); }

// Compares names by the same version rule that Key applies.
bool ActionInterpreter::SameName(const std::string& a, const std::string& b) const
{
    return version_ >= 7 ? a == b : EqualIgnoringAsciiCase(a, b);
}

// Id 0 stands for no clip. Every search starts from the host's root, so a clip taken off the tree
// is no longer found and callers must test for null.
TimelineState* ActionInterpreter::FindClip(uint64_t id)
{
    TimelineState* root = host_.Root();
    if (!root || id == 0)
        return nullptr;
    return root->Find(id);
}

// The clip keeps a set of depths per name; an empty name or an unknown one gives null. Depths are
// visited in ascending order, so the lowest matching depth wins. A sprite whose own name differs
// is skipped rather than matched through its placement name.
TimelineState* ActionInterpreter::Child(TimelineState& clip, const std::string& name)
{
    const std::set<uint16_t>* depths = name.empty() ? nullptr : clip.DepthsNamed(name);
    if (!depths)
        return nullptr;
    for (uint16_t depth : *depths) {
        DisplayObject& o = clip.MutableObjects().at(depth);
        if (o.sprite) {
            if (SameName(o.sprite->name, name))
                return o.sprite.get();
            continue;
        }
        // A named shape, morph or static text stands for the clip holding it.
        if (StandsForItsClip(o) && !o.place.name.empty() && SameName(o.place.name, name))
            return &clip;
    }
    return nullptr;
}

// The member object is made on first use, with the movieClip prototype. Its primitive records the
// clip id, which lets a scope lookup report the clip itself rather than the object as the owner.
Object* ActionInterpreter::ClipObject(TimelineState& clip)
{
    if (!clip.members) {
        clip.members = NewObject(classes_.movieClip);
        clip.members->primitive = Value::Clip(clip.id);
    }
    return clip.members;
}

// Walks a path split on '/' and '.', starting at base, or at the root after a leading '/'. A ".."
// shows up as an empty part with ".." at the separator. For "a/../b" the walk goes to child a,
// then to a's parent (skipping three characters), then to b. An empty path returns base.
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
    // Using <= lets the final part run to the end of the string. A trailing separator yields an
    // empty part, which is skipped.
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
        // Part names are compared in this order: parent, root aliases, "this" (exact case, the
        // context's clip or else unchanged), a named child, and finally a member variable.
        if (part == "..")
            t = t->parent;
        else if (SameName(part, "_root") || SameName(part, "_level0"))
            t = host_.Root();
        else if (SameName(part, "_parent"))
            t = t->parent;
        else if (part == "this")
            t = cx.self.type == Value::Type::Clip ? FindClip(cx.self.clip) : t;
        else if (TimelineState* child = Child(*t, part))
            t = child;
        else {
            // A variable of the clip that holds a clip.
            const Value v = t->members ? Get(Value::Of(t->members), part) : Value();
            // A variable that does not hold a live clip makes t null, which ends the walk, and the
            // whole path resolves to null.
            t = v.type == Value::Type::Clip ? FindClip(v.clip) : nullptr;
        }
    }
    return t;
}


// Collects the chain from the clip up to, but not including, the root, so the root adds only the
// `root` text. Each level adds a separator and its name, with its holder before the name when it
// has one. A clip b in a gives "/a/b" for root "" and '/'.
std::string ActionInterpreter::ClipPath(const TimelineState& clip, const std::string& root, char separator)
{
    std::vector<const TimelineState*> levels;
    size_t bytes = root.size();
    for (const TimelineState* t = &clip; t && t->parent; t = t->parent) {
        levels.push_back(t);
        bytes += 1 + t->name.size() + (t->holder.empty() ? 0 : 1 + t->holder.size());
    }
    // Built once, outermost first: what is built is spent, up to the cap.
    Spend(levels.size() + std::min(bytes, kMaxString) / kTextBytesPerStep);
    std::string path = root;
    // Each add first puts a separator and then appends only what fits below kMaxString+1
    // characters. Since a level can add twice, the path can reach kMaxString+2 before CutToLimit
    // trims it, which is why that is the reserve.
    path.reserve(std::min(bytes, kMaxString + 2));
    const auto add = [&](const std::string& part) {
        path += separator;
        path.append(part, 0, kMaxString + 1 - std::min(kMaxString + 1, path.size()));
    };
    for (auto it = levels.rbegin(); it != levels.rend() && path.size() <= kMaxString; ++it) {
        if (!(*it)->holder.empty())
            add((*it)->holder);
        add((*it)->name);
    }
    CutToLimit(path);
    return path;
}

// The string's length is charged as new data, kNameCopies times over.
std::string ActionInterpreter::NewName(const Value& v)
{
    std::string name = ToString(v);
    MadeData(name.size() * kNameCopies);
    return name;
}

// The root's own path is empty, so it is reported as "/".
std::string ActionInterpreter::TargetPath(const TimelineState& clip)
{
    std::string path = ClipPath(clip, "", '/');
    return path.empty() ? "/" : path;
}

// An unplaced clip reads as the identity matrix. Scale is the length of a matrix column times 100,
// so a=0.5, b=0 gives 50. Rotation is the angle of the x column in degrees. Indices not handled
// here (_focusrect, _soundbuftime) read as 0.
Value ActionInterpreter::GetProperty(TimelineState& clip, int index)
{
    const Placement* place = ClipPlace(clip);
    const Matrix m = place ? place->matrix : Matrix();
    switch (index) {
    case 0:
        return Value::Number(m.tx / 20.0);
    case 1:
        return Value::Number(m.ty / 20.0);
    case 2:
        return Value::Number(std::hypot(m.a, m.b) * 100);
    case 3:
        return Value::Number(std::hypot(m.c, m.d) * 100);
    case 4:
        return Value::Number(clip.CurrentFrame() + 1);
    case 5:
    case 12:
        return Value::Number(clip.FrameCount());
    case 6:
        // aMult is on a 256 scale: 256 reads as 100 and 128 as 50. With no placement the clip
        // reads as fully opaque.
        return Value::Number(place ? place->color.aMult * 100.0 / 256 : 100);
    case 7:
        return Value::Bool(place ? place->visible : true);
    case 8:
    case 9:
        return Value::Number(ClipSize(clip, index == 9));
    case 10:
        return Value::Number(std::atan2(m.b, m.a) * 180 / M_PI);
    case 11:
        return Value::String(TargetPath(clip));
    case 13:
        return Value::String(clip.name);
    case 14: {
        const TimelineState* under = host_.DropTarget(clip.id);
        return Value::String(under ? TargetPath(*under) : "");
    }
    case 15:
        return Value::String(clip.GetMovie().Url());
    case 16:
        return Value::Number(1);
    case 19:
        return Value::String("HIGH");
    case 20:
    case 21:
        return Value::Number(MouseOf(*this, clip, index == 21));
    default:
        return Value::Number(0);
    }
}

// Clips with no placement are turned away before any conversion. The conversions, and NewName for
// _name, may run script, so the clip is looked up again by id afterwards.
void ActionInterpreter::SetProperty(TimelineState& clipRef, int index, const Value& v)
{
    if (!ClipPlace(clipRef))
        return;
    const uint64_t id = clipRef.id;
    const double n = ToNumber(v);
    const std::string name = index == 13 ? NewName(v) : std::string();
    // Found again: the conversions may have run code that removed the clip.
    TimelineState* t = FindClip(id);
    Placement* place = t ? ClipPlace(*t) : nullptr;
    if (!place)
        return;
    TimelineState& clip = *t;
    // The main timeline has a place on the stage but no entry in a list.
    uint16_t depth = 0;
    DisplayObject* o = clip.parent ? ClipPlacement(clip, &depth) : nullptr;
    Matrix& m = place->matrix;
    switch (index) {
    // Positions are kept in whole twips, as the file keeps them.
    case 0:
        // Truncation goes toward zero: 10.07 pixels is 201.4 twips, kept as 201. Non-finite values
        // leave the position unchanged.
        if (std::isfinite(n))
            m.tx = std::trunc(n * 20);
        break;
    case 1:
        if (std::isfinite(n))
            m.ty = std::trunc(n * 20);
        break;
    case 2:
    // Only the length of the column changes; its angle is kept. A column of zero length takes 0°
    // for x and 90° for y. With a=1, b=0, setting 200 gives a=2.
    case 3: {
        if (!std::isfinite(n))
            return;
        double& p = index == 2 ? m.a : m.c;
        double& q = index == 2 ? m.b : m.d;
        const double old = std::hypot(p, q);
        const double angle = old > 0 ? std::atan2(q, p) : (index == 2 ? 0 : M_PI / 2);
        p = n / 100 * std::cos(angle);
        q = n / 100 * std::sin(angle);
        break;
    }
    // 50 becomes 128 on the 256 scale. The product is clamped to the signed 16-bit range before it
    // is stored.
    case 6:
        if (std::isfinite(n))
            place->color.aMult = static_cast<int32_t>(std::max(-32768.0, std::min(32767.0, n * 2.56)));
        break;
    case 7:
        place->visible = ToBool(v);
        break;
    // A child is scaled against its display entry's extent. The main timeline has no entry, so it
    // scales its own matrix against its clip extent.
    case 8:
    case 9:
        if (o)
            SetPlacedSize(clip.GetMovie(), *o, index == 9, n);
        else
            ScaleToSize(m, ClipExtent(clip.GetMovie(), clip, m), index == 9, n);
        break;
    // Keeps each column's length and rebuilds both columns at the new angle, so any skew the
    // matrix had is lost.
    case 10: {
        if (!std::isfinite(n))
            return;
        const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        const double r = n * M_PI / 180;
        m.a = sx * std::cos(r);
        m.b = sx * std::sin(r);
        m.c = -sy * std::sin(r);
        m.d = sy * std::cos(r);
        break;
    }
    // A rename needs the parent's display entry, so the main timeline cannot be renamed. It
    // returns before Changed, so no redraw is requested.
    case 13:
        if (o)
            clip.parent->Rename(depth, name);
        return;
    default:
        return;
    }
    // Only the cases that break out reach here; each one has changed the matrix, the colour or the
    // visibility.
    host_.Changed();
}

// Searches o, then its prototypes, for at most kMaxProtoChain hops, so even a chain that loops
// ends. When holder is given, it receives the object that owns the property.
Property* ActionInterpreter::Lookup(Object* o, const std::string& key, Object** holder)
{
    for (int hops = 0; o && hops < kMaxProtoChain; ++hops, o = o->proto) {
        if (Property* p = o->Find(key)) {
            if (holder)
                *holder = o;
            return p;
        }
    }
    return nullptr;
}

// A getter is called with self as `this` and no arguments; otherwise the stored value is returned.
Value ActionInterpreter::Read(Object* o, Property& p, const Value& self)
{
    if (p.getter)
        return Call(Value::Of(p.getter), self, {}, nullptr, 0);
    return p.value;
}

// A primitive maps to its class's object rather than a wrapper, and a clip maps to its lazily made
// member object. A clip no longer present gives null.
Object* ActionInterpreter::ToObject(const Value& v)
{
    switch (v.type) {
    case Value::Type::Object:
        return v.object;
    case Value::Type::Clip: {
        TimelineState* t = FindClip(v.clip);
        return t ? ClipObject(*t) : nullptr;
    }
    case Value::Type::String:
        return classes_.string;
    case Value::Type::Number:
        return classes_.number;
    case Value::Type::Bool:
        return classes_.boolean;
    default:
        return nullptr;
    }
}

// The name is folded once. String length, clip paths, array items and array length are answered
// before any prototype lookup. A Super object reads from its home's prototype while keeping the
// original self as `this`.
Value ActionInterpreter::Get(const Value& object, const std::string& name)
{
    const std::string key = Key(name);
    Object* o = nullptr;
    Value self = object;
    switch (object.type) {
    case Value::Type::String:
        if (name == "length")
            return Value::Number(static_cast<double>(CharCount(object.string)));
        o = classes_.string;
        break;
    case Value::Type::Number:
        o = classes_.number;
        break;
    case Value::Type::Bool:
        o = classes_.boolean;
        break;
    case Value::Type::Clip: {
        TimelineState* t = FindClip(object.clip);
        if (!t)
            return Value();
        if (key == "_parent")
            return t->parent ? Value::Clip(t->parent->id) : Value();
        if (key == "_root" || key == "_level0")
            return host_.Root() ? Value::Clip(host_.Root()->id) : Value();
        if (key == "__proto__")
            return Value::Of(ClipObject(*t)->proto);
        Value v;
        ClipMember(*t, name, key, v);
        return v;
    }
    case Value::Type::Object:
        o = object.object;
        if (o->kind == Object::Kind::Array) {
            size_t i = 0;
            // Only names IndexOf accepts are items, so "01" falls through to an ordinary property
            // lookup. An index past the end reads as undefined.
            if (IndexOf(name, i))
                return i < o->items.size() ? o->items[i] : Value();
            if (name == "length")
                return Value::Number(static_cast<double>(o->items.size()));
        }
        if (o->kind == Object::Kind::String && name == "length" && o->primitive.type == Value::Type::String)
            return Value::Number(static_cast<double>(CharCount(o->primitive.string)));
        if (o->kind == Object::Kind::Super) {
            self = o->self;
            o = o->home ? o->home->proto : nullptr;
        }
        break;
    default:
        return Value();
    }
    // The prototype of an object is its proto. For a primitive, o already holds the class
    // prototype and is returned as it is.
    if (key == "__proto__") {
        // A primitive's lookup starts at its class's prototype already.
        Object* proto = object.type == Value::Type::Object ? (o ? o->proto : nullptr) : o;
        return proto ? Value::Of(proto) : Value();
    }
    if (Property* p = Lookup(o, key))
        return Read(o, *p, self);
    return Value();
}

// The order decides what shadows what: the built-in property names come first, then own members,
// then named children, buttons and text fields, and the prototype chain last. A variable named
// like a child hides the child, but "_x" can never be a variable.
bool ActionInterpreter::ClipMember(TimelineState& clip, const std::string& name, const std::string& key, Value& out)
{
    const int property = PropertyIndex(name);
    if (property >= 0) {
        out = GetProperty(clip, property);
        return true;
    }
    Object* o = ClipObject(clip);
    if (Property* p = o->Find(key)) {
        out = Read(o, *p, Value::Clip(clip.id));
        return true;
    }
    if (TimelineState* child = Child(clip, name)) {
        out = Value::Clip(child->id);
        return true;
    }
    if (Object* button = NamedButton(clip, name)) {
        out = Value::Of(button);
        return true;
    }
    if (Object* field = FieldNamed(clip, name)) {
        out = Value::Of(field);
        return true;
    }
    if (Property* p = Lookup(o->proto, key)) {
        out = Read(o, *p, Value::Clip(clip.id));
        return true;
    }
    return false;
}

// An array index counts only while it lies below the length. Other names search the prototype
// chain with the folded key.
bool ActionInterpreter::Has(const Value& object, const std::string& name)
{
    Object* o = ToObject(object);
    if (o && o->kind == Object::Kind::Array) {
        size_t i = 0;
        if (IndexOf(name, i))
            return i < o->items.size();
    }
    return Lookup(o, Key(name)) != nullptr;
}

// On a clip, the built-in property names go to SetProperty and never become members. Values of
// other types are dropped.
void ActionInterpreter::Set(const Value& object, const std::string& name, const Value& v)
{
    const std::string key = Key(name);
    Object* o = nullptr;
    if (object.type == Value::Type::Clip) {
        TimelineState* t = FindClip(object.clip);
        if (!t)
            return;
        const int property = PropertyIndex(name);
        if (property >= 0) {
            SetProperty(*t, property, v);
            return;
        }
        o = ClipObject(*t);
    } else if (object.type == Value::Type::Object) {
        o = object.object;
    } else {
        return;
    }
    if (o->kind == Object::Kind::Array) {
        size_t i = 0;
        if (IndexOf(name, i)) {
            if (i >= kMaxArrayLength) {
                Note("SWF: an array grew past its length limit; the element is dropped");
                return;
            }
            // Writing past the end grows the array to i+1 through ResizeArray. If the resize
            // fails, nothing is written.
            if (i >= o->items.size() && !ResizeArray(*o, i + 1))
                return;
            o->items[i] = v;
            Made(1);
            return;
        }
        // A negative length, a NaN or one at the limit fails the test and is ignored. For 2.7, the
        // cast gives 2.
        if (name == "length") {
            const double n = ToNumber(v);
            if (n >= 0 && n < kMaxArrayLength)
                ResizeArray(*o, static_cast<size_t>(n));
            return;
        }
    }
    // Only objects and null are taken. The walk from the new prototype refuses it if o is reached,
    // so a.__proto__ = b is refused when b already inherits from a.
    if (key == "__proto__") {
        if (v.IsObject() || v.type == Value::Type::Null) {
            // A chain that loops is refused.
            for (Object* p = v.object; p; p = p->proto)
                if (p == o)
                    return;
            o->proto = v.object;
        }
        return;
    }
    Property* p = o->Find(key);
    // With no own property, an inherited setter is called with the original object as `this`. An
    // inherited getter without a setter blocks making an own property.
    if (!p) {
        Object* holder = nullptr;
        Property* inherited = Lookup(o->proto, key, &holder);
        if (inherited && inherited->setter) {
            Call(Value::Of(inherited->setter), object, {v}, nullptr, 0);
            return;
        }
        if (inherited && inherited->getter)
            return; // read-only from here
        if (o->props.size() >= kMaxProperties) {
            Note("SWF: an object has too many properties; a new one is dropped");
            return;
        }
        p = &AddProperty(*o, name);
    }
    if (p->setter) {
        Call(Value::Of(p->setter), object, {v}, nullptr, 0);
        return;
    }
    if (p->getter || (p->flags & kReadOnly))
        return;
    p->value = v;
    // Stored strings are charged as new data by their size in kUnitBytes.
    if (v.type == Value::Type::String)
        Made(v.string.size() / kUnitBytes);
}

// found stays true only for the names handled here. "this" falls back to the target clip when the
// context has no self. "super" and "arguments" apply only inside a function's activation, and each
// read of "super" makes a new object.
Value ActionInterpreter::Special(const std::string& name, const std::string& key, Context& cx, bool& found)
{
    found = true;
    if (name == "this") {
        if (cx.self.type != Value::Type::Undefined)
            return cx.self;
        return FindClip(cx.target) ? Value::Clip(cx.target) : Value();
    }
    if (key == "_root" || key == "_level0")
        return host_.Root() ? Value::Clip(host_.Root()->id) : Value();
    if (key == "_global")
        return Value::Of(classes_.global);
    if (key == "_parent") {
        TimelineState* t = FindClip(cx.target);
        return t && t->parent ? Value::Clip(t->parent->id) : Value();
    }
    if (key == "super" && cx.activation) {
        Object* s = NewObject(nullptr);
        s->kind = Object::Kind::Super;
        s->home = cx.home;
        s->self = cx.self;
        return Value::Of(s);
    }
    if (key == "arguments" && cx.activation)
        if (Property* p = cx.activation->Find(key))
            return p->value;
    found = false;
    return Value();
}

// "path:name" splits at the last colon. A name with '/' resolves to a clip. "a.b" reads a, then
// its members. A plain name tries, in order: the special names, the scopes from innermost, the
// target clip's members, then _global.
Value ActionInterpreter::GetVariable(const std::string& name, Context& cx, Value* owner)
{
    TimelineState* target = FindClip(cx.target);
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        TimelineState* clip = Resolve(name.substr(0, colon), target, cx);
        if (!clip)
            return Value();
        if (owner)
            *owner = Value::Clip(clip->id);
        return Get(Value::Clip(clip->id), name.substr(colon + 1));
    }
    if (name.find('/') != std::string::npos) {
        TimelineState* clip = Resolve(name, target, cx);
        return clip ? Value::Clip(clip->id) : Value();
    }
    const size_t dot = name.find('.');
    // The dot > 0 test keeps names that begin with a dot from being split.
    if (dot != std::string::npos && dot > 0) {
        // "a.b.c": the variable a, then its members.
        Value v = GetVariable(name.substr(0, dot), cx);
        size_t pos = dot + 1;
        while (pos <= name.size()) {
            size_t stop = name.find('.', pos);
            if (stop == std::string::npos)
                stop = name.size();
            if (owner)
                *owner = v;
            // owner is set to the value before each step, so it ends up holding the object the
            // last member was read from.
            v = Get(v, name.substr(pos, stop - pos));
            pos = stop + 1;
        }
        return v;
    }
    const std::string key = Key(name);
    bool found = false;
    Value v = Special(name, key, cx, found);
    if (found)
        return v;
    // Innermost scope first: rbegin is the scope pushed last.
    for (auto it = cx.scope.rbegin(); it != cx.scope.rend(); ++it) {
        Object* holder = nullptr;
        if (Property* p = Lookup(*it, key, &holder)) {
            // A with-object owns what is found on it; a clip's stands for the clip.
            if (owner && (*it)->kind != Object::Kind::Activation)
                *owner = (*it)->primitive.type == Value::Type::Clip ? (*it)->primitive : Value::Of(*it);
            return Read(holder, *p, Value::Of(*it));
        }
    }
    Value member;
    if (target && ClipMember(*target, name, key, member)) {
        if (owner)
            *owner = Value::Clip(target->id);
        return member;
    }
    if (Property* p = Lookup(classes_.global, key))
        return Read(classes_.global, *p, Value::Of(classes_.global));
    return Value();
}

// Colon beats dot, and both are split at the last one. A holder path with '/' or a colon resolves
// as a clip. Otherwise it is read as a variable, so "a.b.c" reads a.b and sets its c.
void ActionInterpreter::SetVariable(const std::string& name, const Value& v, Context& cx)
{
    TimelineState* target = FindClip(cx.target);
    const size_t colon = name.rfind(':');
    const size_t dot = name.rfind('.');
    if (colon != std::string::npos || (dot != std::string::npos && dot > 0)) {
        const size_t split = colon != std::string::npos ? colon : dot;
        const std::string owner = name.substr(0, split);
        Value holder;
        if (owner.find('/') != std::string::npos || colon != std::string::npos) {
            TimelineState* t = Resolve(owner, target, cx);
            holder = t ? Value::Clip(t->id) : Value();
        } else {
            holder = GetVariable(owner, cx);
        }
        Set(holder, name.substr(split + 1), v);
        return;
    }
    const std::string key = Key(name);
    // Only a scope that already owns the name is written. Otherwise the value goes on the target
    // clip, and with no target it is dropped.
    for (auto it = cx.scope.rbegin(); it != cx.scope.rend(); ++it)
        if ((*it)->Find(key)) {
            Set(Value::Of(*it), name, v);
            return;
        }
    if (target)
        Set(Value::Clip(target->id), name, v);
}

// The first own property found decides: kDontDelete gives false, and the name is not searched
// further out. Prototypes are not searched.
bool ActionInterpreter::DeleteVariable(const std::string& name, Context& cx)
{
    const std::string key = Key(name);
    for (auto it = cx.scope.rbegin(); it != cx.scope.rend(); ++it)
        if (Property* p = (*it)->Find(key))
            return !(p->flags & kDontDelete) && (*it)->Remove(key);
    if (TimelineState* t = FindClip(cx.target))
        if (Property* p = ClipObject(*t)->Find(key))
            return !(p->flags & kDontDelete) && t->members->Remove(key);
    if (Property* p = classes_.global->Find(key))
        return !(p->flags & kDontDelete) && classes_.global->Remove(key);
    return false;
}

// Each name walked costs time; running out returns an empty list rather than a partial one. A
// clip's named children come first, then items and properties.
std::vector<std::string> ActionInterpreter::EnumerableNames(const Value& v, size_t most)
{
    std::vector<std::string> names;
    // Every name gone through is spent, listed or not, by its length: each
    // is folded and looked for among those seen. Out of time, none is listed.
    const auto walked = [&](const std::string& name) { return Spend(1 + name.size() / kTextBytesPerStep); };
    Object* o = nullptr;
    if (v.type == Value::Type::Clip) {
        TimelineState* t = FindClip(v.clip);
        if (!t)
            return names;
        for (auto& entry : t->MutableObjects())
            if (entry.second.sprite && !entry.second.sprite->name.empty()) {
                if (walked(entry.second.sprite->name))
                    return {};
                names.push_back(entry.second.sprite->name);
            }
        o = ClipObject(*t);
    } else if (v.IsObject()) {
        o = v.object;
        // Array items are listed by index as text, up to most.
        for (size_t i = 0; i < o->items.size() && names.size() < most; ++i) {
            if (Spend(1))
                return {};
            names.push_back(std::to_string(i));
        }
    }
    // Own properties first, then inherited ones not hidden by them; the
    // newest comes out first, so they are listed oldest first.
    std::set<std::string> seen;
    std::vector<std::vector<std::string>> levels; // own first
    for (int hops = 0; o && hops < kMaxProtoChain; ++hops, o = o->proto) {
        levels.emplace_back();
        for (const Property& p : o->props) {
            if (walked(p.name))
                return {};
            // seen holds folded keys, so in old versions "Foo" hides an inherited "foo". A
            // DontEnum name is not listed but still hides the inherited one.
            if (seen.insert(Key(p.name)).second && !(p.flags & kDontEnum))
                levels.back().push_back(p.name);
        }
    }
    // Levels are emitted from the farthest prototype back to the object's own, stopping once most
    // names are listed.
    for (auto level = levels.rbegin(); level != levels.rend() && names.size() < most; ++level)
        for (auto name = level->begin(); name != level->end() && names.size() < most; ++name)
            names.push_back(std::move(*name));
    return names;
}

} // namespace swf
