#include "swf/script/Object.h"

namespace swf {

bool Object::Remove(const std::string& key)
{
    auto it = index.find(key);
    if (it == index.end())
        return false;
    props.erase(props.begin() + static_cast<long>(it->second));
    index.clear();
    for (size_t i = 0; i < props.size(); ++i)
        index.emplace(props[i].key, i);
    return true;
}

Object* Heap::Make(Object::Kind kind, Object* proto)
{
    objects_.push_back(std::make_unique<Object>());
    Object* o = objects_.back().get();
    o->kind = kind;
    o->proto = proto;
    return o;
}

void Heap::Collect(const std::function<void(const std::function<void(const Value&)>&,
                                            const std::function<void(Object*)>&)>& roots)
{
    std::vector<Object*> todo;
    const auto markObject = [&](Object* o) {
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
