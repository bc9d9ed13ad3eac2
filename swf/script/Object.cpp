/*
 * Keeps each object's properties in a vector in the order they were made, with a hash multimap
 * from a name's hash to its position for lookup, optionally ignoring ASCII letter case. Heap makes
 * every object, copies its case rule into each one and owns them all through unique_ptrs. Collect
 * marks everything reachable from roots the caller reports, following prototypes, property values
 * and accessors, array items, wrapped values, super links, interfaces and function scopes. It then
 * frees every unmarked object. Remove rebuilds the whole index, because erasing shifts the
 * positions of every later property.
 */
#include "swf/script/Object.h"

#include <functional>

namespace swf {

namespace {
// Only ASCII A to Z fold; every other byte, including non-ASCII letters, is compared as it is.
char FoldedNameChar(char c, bool fold) { return fold && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

size_t PropertyNameHash(std::string_view name, bool fold)
{
    // Names that keep their case use std::hash directly. Add, Find and Remove all hash through
    // here, so the index stays consistent under either rule.
    if (!fold)
        return std::hash<std::string_view>()(name);
    uint64_t h = 14695981039346656037ull; // FNV-1a over the lower case
    for (char c : name)
        h = (h ^ static_cast<uint8_t>(FoldedNameChar(c, true))) * 1099511628211ull;
    return static_cast<size_t>(h);
}

bool SamePropertyName(std::string_view a, std::string_view b, bool fold)
{
    // Folding maps one byte to one byte, so names of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldedNameChar(a[i], fold) != FoldedNameChar(b[i], fold))
            return false;
    return true;
}
} // namespace

Property* Object::Find(std::string_view name)
{
    // Names of one hash lie next to each other.
    const size_t hash = PropertyNameHash(name, foldsCase);
    // The walk stops at the first entry of another hash. Entries that share a hash but hold other
    // names, from collisions, are skipped by comparing the names themselves.
    for (auto it = index.find(hash); it != index.end() && it->first == hash; ++it)
        if (SamePropertyName(props[it->second].name, name, foldsCase))
            return &props[it->second];
    return nullptr;
}

Property& Object::Add(const std::string& name)
{
    // The new property goes at the end, so its position is size() - 1. The returned reference is
    // invalidated by a later Add or Remove, because the vector may move its storage.
    props.push_back(Property{name, Value(), 0, nullptr, nullptr});
    index.emplace(PropertyNameHash(name, foldsCase), props.size() - 1);
    return props.back();
}

bool Object::Remove(std::string_view name)
{
    const Property* p = Find(name);
    if (!p)
        return false;
    // The pointer is turned back into a position by its distance from the start of the vector.
    props.erase(props.begin() + (p - props.data()));
    // Erasing moves every later property down one place, so their stored positions are stale. The
    // index is rebuilt from scratch, which costs time linear in the property count.
    index.clear();
    for (size_t i = 0; i < props.size(); ++i)
        index.emplace(PropertyNameHash(props[i].name, foldsCase), i);
    return true;
}

Object* Heap::Make(Object::Kind kind, Object* proto)
{
    objects_.push_back(std::make_unique<Object>());
    Object* o = objects_.back().get();
    o->kind = kind;
    o->proto = proto;
    // Each object takes the heap's case rule when it is made, so all names on one heap fold alike.
    o->foldsCase = foldsCase_;
    return o;
}

void Heap::Collect(const std::function<void(const std::function<void(const Value&)>&,
                                            const std::function<void(Object*)>&)>& roots)
{
    // An explicit work list, instead of recursion, keeps long prototype or property chains from
    // deepening the call stack.
    std::vector<Object*> todo;
    const auto markObject = [&](Object* o) {
        // The mark is set when an object is queued, so each object is queued at most once, even
        // through cycles.
        if (o && !o->marked) {
            o->marked = true;
            todo.push_back(o);
        }
    };
    const auto markValue = [&](const Value& v) {
        if (v.type == Value::Type::Object)
            markObject(v.object);
    };
    roots(markValue, markObject);
    while (!todo.empty()) {
        Object* o = todo.back();
        todo.pop_back();
        markObject(o->proto);
        for (const Property& p : o->props) {
            markValue(p.value);
            markObject(p.getter);
            markObject(p.setter);
        }
        for (const Value& v : o->items)
            markValue(v);
        markValue(o->primitive);
        markValue(o->self);
        markObject(o->home);
        for (Object* i : o->interfaces)
            markObject(i);
        if (o->script)
            for (Object* s : o->script->scope)
                markObject(s);
    }
    // Survivors move to the front in their old order, and their marks are cleared for the next
    // collection. Slots past `kept` hold either moved-from null pointers or unreached objects,
    // which resize destroys.
    size_t kept = 0;
    for (auto& o : objects_) {
        if (o->marked) {
            o->marked = false;
            objects_[kept++] = std::move(o);
        }
    }
    objects_.resize(kept);
}

} // namespace swf
