#include "swf/TextField.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "swf/HtmlText.h"
#include "swf/Utf8.h"

namespace swf {

namespace {
uint64_t NextFieldId()
{
    static std::atomic<uint64_t> next{0};
    return ++next;
}
} // namespace

TextFieldState::TextFieldState(const EditTextCharacter& character) : id(NextFieldId()), def(character)
{
    def.text.clear();
    variable = character.variable;
    selectable = !character.noSelect;
    input = !character.readOnly;
    maxChars = character.maxLength;
    background = character.border;
    if (character.autoSize)
        autoSize = AutoSize::Left;
}

size_t TextFieldState::HeldBytes() const
{
    constexpr size_t kGlyphBytes = std::max(sizeof(DeviceRun::Glyph), sizeof(GlyphEntry));
    constexpr size_t kCharBytes = sizeof(char32_t) + sizeof(uint16_t) + kGlyphBytes;
    return sizeof(TextFieldState) + text.chars.size() * kCharBytes + boundText.size() + variable.size();
}

void TextFieldState::SetText(const std::string& utf8)
{
    text.Clear();
    const std::u32string chars = DecodeUtf8(utf8);
    for (size_t i = 0; i < chars.size() && text.chars.size() < kMaxFieldChars; ++i) {
        char32_t c = chars[i];
        if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n')
            ++i;
        if (c == U'\n')
            c = U'\r';
        text.Append(c, newFormat);
    }
    Changed();
}

void TextFieldState::SetHtmlText(const std::string& html)
{
    text.Clear();
    ParseHtml(html, newFormat, text, kMaxFieldChars);
    Changed();
}

std::string TextFieldState::PlainText() const { return EncodeUtf8(text.chars); }

std::string TextFieldState::HtmlText() const { return ToHtml(text); }

const TextLayout& TextFieldState::Layout(const Movie& movie)
{
    if (laidOut_ == version_)
        return layout_;
    const auto lay = [&]() {
        FieldGeometry g;
        g.bounds = def.bounds;
        g.multiline = def.multiline;
        g.wordWrap = def.wordWrap;
        g.password = def.password;
        g.useOutlines = def.useOutlines;
        layout_ = LayoutText(text, newFormat, g, movie);
    };
    lay();
    if (autoSize != AutoSize::None) {
        // The field takes the size of its text; its anchor stays put.
        const auto clamp = [](double v) { return static_cast<int32_t>(std::max(-1e8, std::min(1e8, std::ceil(v)))); };
        Rect& b = def.bounds;
        const int32_t oldWidth = b.Width();
        if (!def.wordWrap) {
            const int32_t width = clamp(layout_.textWidth + 2 * kTextGutter + newFormat.rightMargin);
            if (autoSize == AutoSize::Left)
                b.xMax = b.xMin + width;
            else if (autoSize == AutoSize::Right)
                b.xMin = b.xMax - width;
            else {
                const int32_t centre = b.xMin + b.Width() / 2;
                b.xMin = centre - width / 2;
                b.xMax = b.xMin + width;
            }
        }
        b.yMax = b.yMin + clamp(layout_.textHeight + 2 * kTextGutter);
        if (b.Width() != oldWidth)
            lay();
    }
    laidOut_ = version_;
    return layout_;
}

std::shared_ptr<TextFieldState> MakeFieldState(const EditTextCharacter& character, const Movie& movie)
{
    auto state = std::make_shared<TextFieldState>(character);
    TextStyle& s = state->newFormat;
    const Character* c = character.hasFont ? movie.Find(character.fontId) : nullptr;
    if (c && c->kind == Character::Kind::Font) {
        const auto& font = static_cast<const FontCharacter&>(*c);
        s.font = font.name;
        s.fontId = character.fontId;
        s.bold = font.bold;
        s.italic = font.italic;
    } else {
        s.font = "Times New Roman";
    }
    s.size = character.height;
    s.color = character.color;
    s.align = character.align;
    s.leftMargin = WholePixelTwips(character.leftMargin / 20.0);
    s.rightMargin = WholePixelTwips(character.rightMargin / 20.0);
    s.indent = WholePixelTwips(character.indent / 20.0);
    s.leading = WholePixelTwips(character.leading / 20.0);
    if (character.html)
        state->SetHtmlText(character.text);
    else
        state->SetText(character.text);
    return state;
}

} // namespace swf
