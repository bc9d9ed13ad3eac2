// TextFormat: a record of text properties, each null until set.
#include <cmath>

#include "swf/Utf8.h"
#include "swf/script/TextFormat.h"

namespace swf {

namespace {

// In the order the constructor takes them.
const char* const kConstructorOrder[] = {"font",  "size",       "color",       "bold",   "italic",  "underline", "url",
                                         "target", "align",     "leftMargin", "rightMargin", "indent", "leading"};
const char* const kOthers[] = {"blockIndent", "bullet", "tabStops"};
const char* const kAlignNames[] = {"left", "right", "center", "justify"};

bool Set(const Value& v) { return !v.IsNullish(); }

double Twips(ActionInterpreter& in, const Value& v)
{
    const double n = in.ToNumber(v);
    return std::isfinite(n) ? WholePixelTwips(n) : 0;
}

Value Pixels(double twips) { return Value::Number(twips / 20); }

} // namespace

void FormatChange::ApplyTo(TextStyle& s) const
{
    if (set & kFont)
        s.font = style.font, s.fontId = 0;
    if (set & kSize)
        s.size = style.size;
    if (set & kColor)
        s.color = style.color;
    if (set & kBold)
        s.bold = style.bold;
    if (set & kItalic)
        s.italic = style.italic;
    if (set & kUnderline)
        s.underline = style.underline;
    if (set & kUrl)
        s.url = style.url;
    if (set & kAlign)
        s.align = style.align;
    if (set & kLeftMargin)
        s.leftMargin = style.leftMargin;
    if (set & kRightMargin)
        s.rightMargin = style.rightMargin;
    if (set & kIndent)
        s.indent = style.indent;
    if (set & kLeading)
        s.leading = style.leading;
    if (set & kBlockIndent)
        s.blockIndent = style.blockIndent;
    if (set & kBullet)
        s.bullet = style.bullet;
}

FormatChange ReadFormat(ActionInterpreter& in, const Value& format)
{
    FormatChange c;
    if (!format.IsObject())
        return c;
    const auto get = [&](const char* name) { return in.Get(format, name); };
    Value v;
    if (Set(v = get("font")))
        c.style.font = in.ToString(v), c.set |= FormatChange::kFont;
    if (Set(v = get("size"))) {
        c.style.size = WholePixelTwips(std::max(0.0, std::min(2000.0, in.ToNumber(v))));
        if (std::isfinite(c.style.size))
            c.set |= FormatChange::kSize;
    }
    if (Set(v = get("color"))) {
        const double n = in.ToNumber(v);
        const uint32_t rgb = std::isfinite(n) ? static_cast<uint32_t>(static_cast<int64_t>(n)) : 0;
        c.style.color = Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
        c.set |= FormatChange::kColor;
    }
    if (Set(v = get("bold")))
        c.style.bold = in.ToBool(v), c.set |= FormatChange::kBold;
    if (Set(v = get("italic")))
        c.style.italic = in.ToBool(v), c.set |= FormatChange::kItalic;
    if (Set(v = get("underline")))
        c.style.underline = in.ToBool(v), c.set |= FormatChange::kUnderline;
    if (Set(v = get("url")))
        c.style.url = in.ToString(v), c.set |= FormatChange::kUrl;
    if (Set(v = get("align"))) {
        const std::string a = in.ToString(v);
        for (int i = 0; i < 4; ++i)
            if (a == kAlignNames[i])
                c.style.align = i, c.set |= FormatChange::kAlign;
    }
    if (Set(v = get("leftMargin")))
        c.style.leftMargin = Twips(in, v), c.set |= FormatChange::kLeftMargin;
    if (Set(v = get("rightMargin")))
        c.style.rightMargin = Twips(in, v), c.set |= FormatChange::kRightMargin;
    if (Set(v = get("indent")))
        c.style.indent = Twips(in, v), c.set |= FormatChange::kIndent;
    if (Set(v = get("leading")))
        c.style.leading = Twips(in, v), c.set |= FormatChange::kLeading;
    if (Set(v = get("blockIndent")))
        c.style.blockIndent = Twips(in, v), c.set |= FormatChange::kBlockIndent;
    if (Set(v = get("bullet")))
        c.style.bullet = in.ToBool(v), c.set |= FormatChange::kBullet;
    return c;
}

Value MakeFormat(ActionInterpreter& in, const std::vector<const TextStyle*>& given)
{
    // Copies: the setters the format runs may change or remove the field the styles are of.
    std::vector<TextStyle> copies;
    for (const TextStyle* s : given)
        copies.push_back(*s);
    std::vector<const TextStyle*> styles;
    for (const TextStyle& s : copies)
        styles.push_back(&s);
    Object* f = in.NewObject(in.Classes().textFormat);
    const Value format = Value::Of(f);
    for (const char* name : kConstructorOrder)
        in.Set(format, name, Value::Null());
    for (const char* name : kOthers)
        in.Set(format, name, Value::Null());
    if (styles.empty())
        return format;
    const TextStyle& first = *styles.front();
    // A property is given when every style agrees on it.
    const auto same = [&](auto member) {
        for (const TextStyle* s : styles)
            if (!(s->*member == first.*member))
                return false;
        return true;
    };
    if (same(&TextStyle::font))
        in.Set(format, "font", Value::String(first.font));
    if (same(&TextStyle::size))
        in.Set(format, "size", Pixels(first.size));
    if (same(&TextStyle::color))
        in.Set(format, "color", Value::Number((first.color.r << 16) | (first.color.g << 8) | first.color.b));
    if (same(&TextStyle::bold))
        in.Set(format, "bold", Value::Bool(first.bold));
    if (same(&TextStyle::italic))
        in.Set(format, "italic", Value::Bool(first.italic));
    if (same(&TextStyle::underline))
        in.Set(format, "underline", Value::Bool(first.underline));
    if (same(&TextStyle::url)) {
        in.Set(format, "url", Value::String(first.url));
        in.Set(format, "target", Value::String(""));
    }
    if (same(&TextStyle::align))
        in.Set(format, "align", Value::String(kAlignNames[first.align & 3]));
    if (same(&TextStyle::leftMargin))
        in.Set(format, "leftMargin", Pixels(first.leftMargin));
    if (same(&TextStyle::rightMargin))
        in.Set(format, "rightMargin", Pixels(first.rightMargin));
    if (same(&TextStyle::indent))
        in.Set(format, "indent", Pixels(first.indent));
    if (same(&TextStyle::leading))
        in.Set(format, "leading", Pixels(first.leading));
    if (same(&TextStyle::blockIndent))
        in.Set(format, "blockIndent", Pixels(first.blockIndent));
    if (same(&TextStyle::bullet))
        in.Set(format, "bullet", Value::Bool(first.bullet));
    return format;
}

void InstallTextFormatClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    b.textFormat = proto;
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            const Value self = c.self;
            if (!self.IsObject())
                return Value();
            for (size_t i = 0; i < sizeof kConstructorOrder / sizeof kConstructorOrder[0]; ++i) {
                const Value v = c.Arg(i);
                in.Set(self, kConstructorOrder[i], v.IsUndefined() ? Value::Null() : v);
            }
            for (const char* name : kOthers)
                in.Set(self, name, Value::Null());
            return Value();
        },
        proto);
    in.Hidden(b.global, "TextFormat", Value::Of(ctor));
    // getTextExtent(text[, width]): the size the text takes in this format.
    in.Method(proto, "getTextExtent", [](ActionInterpreter& in, CallInfo& c) -> Value {
        static const Movie noFonts;
        TextStyle style;
        style.font = "Times New Roman";
        ReadFormat(in, c.self).ApplyTo(style);
        StyledText text;
        for (char32_t ch : DecodeUtf8(in.WalkedText(c.Arg(0))))
            if (text.chars.size() < 4096)
                text.Append(ch == U'\n' ? U'\r' : ch, style);
        FieldGeometry field;
        const double width = in.ToNumber(c.Arg(1));
        field.multiline = true;
        field.wordWrap = std::isfinite(width) && width > 0;
        field.bounds = Rect{0, field.wordWrap ? static_cast<int32_t>(std::min(1e7, width * 20)) : 100000000, 0, 0};
        const TextLayout layout = LayoutText(text, style, field, noFonts);
        Object* extent = in.NewObject();
        const Value e = Value::Of(extent);
        in.Set(e, "width", Pixels(std::ceil(layout.textWidth)));
        in.Set(e, "height", Pixels(std::ceil(layout.textHeight)));
        in.Set(e, "textFieldWidth", Pixels(std::ceil(layout.textWidth + 2 * kTextGutter)));
        in.Set(e, "textFieldHeight", Pixels(std::ceil(layout.textHeight + 2 * kTextGutter)));
        return e;
    });
}

} // namespace swf
