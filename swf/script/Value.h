#pragma once
// Values of the script engine. Objects live in the engine's heap and are
// referred to by plain pointers; clips are referred to by their timeline's
// id and looked up at each use, so a removed clip reads as undefined.

#include <cstdint>
#include <memory>
#include <string>

namespace swf {

struct Object;

// Text that values share: copying a value copies a pointer, never the
// bytes (an array of a long text many times over holds it once).
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string s) : text_(s.empty() ? nullptr : std::make_shared<std::string>(std::move(s))) {}
    const std::string& str() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }
    size_t size() const { return text_ ? text_->size() : 0; }
    bool empty() const { return size() == 0; }
    // Where the bytes are, to count each text once however many hold it.
    const void* Identity() const { return text_.get(); }
    // The text, taken without a copy when nothing else holds it.
    std::string Take()
    {
        if (!text_)
            return std::string();
        std::string s = text_.use_count() == 1 ? std::move(*text_) : *text_;
        text_.reset();
        return s;
    }
    bool operator==(const SharedText& o) const { return text_ == o.text_ || str() == o.str(); }
    bool operator<(const SharedText& o) const { return str() < o.str(); }

private:
    static const std::string& Empty()
    {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<std::string> text_; // never changed while shared
};

struct Value {
    enum class Type : uint8_t { Undefined, Null, Bool, Number, String, Object, Clip } type = Type::Undefined;
    bool boolean = false;
    double number = 0;
    SharedText string;
    Object* object = nullptr;
    uint64_t clip = 0;

    bool IsUndefined() const { return type == Type::Undefined; }
    bool IsNullish() const { return type == Type::Undefined || type == Type::Null; }
    bool IsObject() const { return type == Type::Object && object; }

    static Value Bool(bool b)
    {
        Value v;
        v.type = Type::Bool;
        v.boolean = b;
        return v;
    }
    static Value Number(double d)
    {
        Value v;
        v.type = Type::Number;
        v.number = d;
        return v;
    }
    static Value String(std::string s)
    {
        Value v;
        v.type = Type::String;
        v.string = SharedText(std::move(s));
        return v;
    }
    // A value of text another value holds, sharing it.
    static Value String(SharedText s)
    {
        Value v;
        v.type = Type::String;
        v.string = std::move(s);
        return v;
    }
    static Value Null()
    {
        Value v;
        v.type = Type::Null;
        return v;
    }
    static Value Clip(uint64_t id)
    {
        Value v;
        v.type = Type::Clip;
        v.clip = id;
        return v;
    }
    static Value Of(Object* o)
    {
        if (!o)
            return Null();
        Value v;
        v.type = Type::Object;
        v.object = o;
        return v;
    }
};

} // namespace swf
