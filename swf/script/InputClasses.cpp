// Key, Mouse and Stage: objects with listeners. Only the mouse reaches
// movies, so Key reports no key held.
#include "swf/script/Interpreter.h"

namespace swf {

namespace {
// Makes a plain object, stores it on the global object under `name` without enumeration, and
// passes it to the broadcaster's `initialize`, so it gets listener methods before its own members
// are added.
Object* Listened(ActionInterpreter& in, Builtins& b, const char* name)
{
    Object* o = in.NewObject(b.object);
    in.Hidden(b.global, name, Value::Of(o));
    in.CallValue(in.Get(Value::Of(b.broadcaster), "initialize"), Value::Of(b.broadcaster), {Value::Of(o)});
    return o;
}

// Shared bodies for methods that report nothing held or do nothing.
Value False(ActionInterpreter&, CallInfo&) { return Value::Bool(false); }
Value Nothing(ActionInterpreter&, CallInfo&) { return Value(); }

// The stage rectangle is in twips, and dividing by 20 gives pixels; without a root movie the size
// is 0.
Value StageSize(ActionInterpreter& in, bool width)
{
    TimelineState* root = in.Host().Root();
    if (!root)
        return Value::Number(0);
    const Rect stage = root->GetMovie().StageRect();
    return Value::Number((width ? stage.Width() : stage.Height()) / 20.0);
}
} // namespace

void InstallInputClasses(ActionInterpreter& in, Builtins& b)
{
    Object* key = Listened(in, b, "Key");
    // No key input reaches scripts, so these queries always report false and code 0.
    in.Method(key, "isDown", False);
    in.Method(key, "isToggled", False);
    in.Method(key, "getCode", [](ActionInterpreter&, CallInfo&) -> Value { return Value::Number(0); });
    in.Method(key, "getAscii", [](ActionInterpreter&, CallInfo&) -> Value { return Value::Number(0); });
    // Key code constants, added as hidden members of Key.
    const std::pair<const char*, int> codes[] = {{"BACKSPACE", 8}, {"TAB", 9},     {"ENTER", 13},   {"SHIFT", 16},
                                                 {"CONTROL", 17},  {"ESCAPE", 27}, {"SPACE", 32},   {"PGUP", 33},
                                                 {"PGDN", 34},     {"END", 35},    {"HOME", 36},    {"LEFT", 37},
                                                 {"UP", 38},       {"RIGHT", 39},  {"DOWN", 40},    {"INSERT", 45},
                                                 {"DELETEKEY", 46}, {"CAPSLOCK", 20}};
    for (const auto& [name, code] : codes)
        in.Hidden(key, name, Value::Number(code));

    Object* mouse = Listened(in, b, "Mouse");
    in.Method(mouse, "show", Nothing);
    in.Method(mouse, "hide", Nothing);

    Object* stage = Listened(in, b, "Stage");
    // Fixed values a script can read or overwrite; nothing here acts on them.
    in.Set(Value::Of(stage), "scaleMode", Value::String("showAll"));
    in.Set(Value::Of(stage), "align", Value::String(""));
    in.Set(Value::Of(stage), "showMenu", Value::Bool(false));
    Object* width = in.NewFunction([](ActionInterpreter& in, CallInfo&) { return StageSize(in, true); });
    Object* height = in.NewFunction([](ActionInterpreter& in, CallInfo&) { return StageSize(in, false); });
    // width and height are getter-only, non-enumerable properties, so each read asks the current
    // movie's stage instead of returning a stored number.
    for (auto [name, getter] : {std::pair<const char*, Object*>{"width", width}, {"height", height}}) {
        Property& p = stage->Add(name);
        p.getter = getter;
        p.flags = kDontEnum;
    }
}

} // namespace swf
