/*
 * Reads a small subset of HTML into StyledText and writes StyledText back out as HTML. ParseHtml
 * walks the markup once, keeping a stack of open tags, each with the style it set. Text and
 * entities are appended with the style on top of the stack, and paragraph ends are held back as a
 * pending break that is written only before more text. ReadTag splits a tag into its name and
 * attributes, Entity decodes character references, and Apply turns attributes into style changes.
 * ToHtml splits the text at each break into P or LI elements, wrapped in TEXTFORMAT when margins
 * are set, and puts each run of one style in FONT, with B, I, U and A inside it.
 */
#include "swf/HtmlText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "swf/AsciiCase.h"
#include "swf/Utf8.h"
#include "swf/script/Convert.h"

namespace swf {

namespace {

// Counts the base entry; once full, opening tags are skipped with no style.
constexpr size_t kMaxOpenTags = 64;
constexpr size_t kMaxEntityLength = 10; // bytes from the '&' to the ';'

// Attribute returns the first match, so with a duplicated attribute the first one wins.
struct Tag {
    std::string name; // lower case, without '/'
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes; // names lower case

    const std::string* Attribute(const char* key) const
    {
        for (const auto& a : attributes)
            if (a.first == key)
                return &a.second;
        return nullptr;
    }
};

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The tag between '<' and '>' (both excluded).
Tag ReadTag(const std::string& s)
{
    Tag tag;
    size_t i = 0;
    while (i < s.size() && Space(s[i]))
        ++i;
    if (i < s.size() && s[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // The name stops at a space or '/', so "br/" reads as "br".
    const size_t nameStart = i;
    while (i < s.size() && !Space(s[i]) && s[i] != '/')
        ++i;
    tag.name = Lower(s.substr(nameStart, i - nameStart));
    while (i < s.size()) {
        while (i < s.size() && (Space(s[i]) || s[i] == '/'))
            ++i;
        const size_t keyStart = i;
        while (i < s.size() && !Space(s[i]) && s[i] != '=' && s[i] != '/')
            ++i;
        std::string key = Lower(s.substr(keyStart, i - keyStart));
        while (i < s.size() && Space(s[i]))
            ++i;
        std::string value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && Space(s[i]))
                ++i;
            // A quoted value runs to the matching quote or, without one, to the end of the tag; an
            // unquoted value runs to the next space.
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                const char quote = s[i++];
                const size_t end = s.find(quote, i);
                const size_t stop = end == std::string::npos ? s.size() : end;
                value = s.substr(i, stop - i);
                i = stop + 1;
            } else {
                const size_t valueStart = i;
                while (i < s.size() && !Space(s[i]))
                    ++i;
                value = s.substr(valueStart, i - valueStart);
            }
        }
        // Attributes with no name, such as ="x", are read past and dropped; the step at the end
        // only moves past the tag's last byte.
        if (!key.empty())
            tag.attributes.emplace_back(std::move(key), std::move(value));
        else if (keyStart == i)
            ++i;
    }
    return tag;
}

// A character entity at s[i] ('&'); its length in `used`, 0 when none.
char32_t Entity(const std::string& s, size_t i, size_t& used)
{
    used = 0;
    // Only the bytes an entity can take are looked at, so that a text of
    // many '&' and no ';' is read in linear time.
    const size_t found = s.substr(i, kMaxEntityLength + 1).find(';');
    if (found == std::string::npos)
        return 0;
    const size_t end = i + found;
    // With the ';' at most 10 bytes past the '&', the name is at most 9 bytes.
    const std::string name = s.substr(i + 1, end - i - 1);
    static const struct {
        const char* name;
        char32_t c;
    } kNamed[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    char32_t c = 0;
    // Named entities ignore case: "&AMP;" gives '&'.
    for (const auto& e : kNamed)
        if (EqualIgnoringAsciiCase(name, e.name))
            c = e.c;
    // "&#65;" and "&#x41;" both give 'A'; any character that is not a digit rejects the entity.
    if (!c && name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
            return 0;
        const unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
        // Zero, or a value past U+10FFFF (overflow included), becomes U+FFFD.
        c = v > 0 && v <= 0x10FFFF ? static_cast<char32_t>(v) : 0xFFFD;
    }
    // An unknown name or "&;" leaves `used` at 0, so the caller takes the '&' as text.
    if (c)
        used = end - i + 1;
    return c;
}

// Reads a leading number and ignores what follows: "12px" gives 12, and "+2" gives 2. The value is
// clamped to ±1e6.
bool ParseNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v))
        return false;
    out = std::max(-1e6, std::min(1e6, v));
    return true;
}

// Takes exactly six hex digits, with an optional '#': "#FF8000" gives 255, 128, 0. Alpha is kept;
// on failure `out` is unchanged.
bool ParseColor(const std::string& text, Rgba& out)
{
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#')
        hex.erase(0, 1);
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    out = Rgba{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), out.a};
    return true;
}

// Indices match kAlign in ToHtml; an unknown value means left.
int AlignOf(const std::string& text)
{
    const std::string a = Lower(text);
    return a == "right" ? 1 : a == "center" ? 2 : a == "justify" ? 3 : 0;
}

// Sets what a tag changes on the style it opens.
void Apply(const Tag& tag, TextStyle& style)
{
    const std::string* v = nullptr;
    if (tag.name == "b")
        style.bold = true;
    else if (tag.name == "i")
        style.italic = true;
    else if (tag.name == "u")
        style.underline = true;
    else if (tag.name == "a" && (v = tag.Attribute("href")))
        style.url = *v;
    else if (tag.name == "li")
        style.bullet = true;
    else if (tag.name == "p" && (v = tag.Attribute("align")))
        style.align = AlignOf(*v);
    else if (tag.name == "font") {
        double n = 0;
        if ((v = tag.Attribute("face")) && !v->empty())
            style.font = *v, style.fontId = 0;
        // With size 240 and "+2", points = 240 / 20 + 2 = 14. Absolute sizes are taken as given;
        // either is clamped to 0..2000 before WholePixelTwips.
        if ((v = tag.Attribute("size")) && ParseNumber(*v, n)) {
            // "+2" and "-2" are relative to the size in force, in points.
            const bool relative = !v->empty() && ((*v)[0] == '+' || (*v)[0] == '-');
            const double points = relative ? style.size / 20 + n : n;
            style.size = WholePixelTwips(std::max(0.0, std::min(2000.0, points)));
        }
        if ((v = tag.Attribute("color")))
            ParseColor(*v, style.color);
    } else if (tag.name == "textformat") {
        double n = 0;
        if ((v = tag.Attribute("indent")) && ParseNumber(*v, n))
            style.indent = WholePixelTwips(n);
        if ((v = tag.Attribute("leftmargin")) && ParseNumber(*v, n))
            style.leftMargin = WholePixelTwips(n);
        if ((v = tag.Attribute("rightmargin")) && ParseNumber(*v, n))
            style.rightMargin = WholePixelTwips(n);
        if ((v = tag.Attribute("leading")) && ParseNumber(*v, n))
            style.leading = WholePixelTwips(n);
        if ((v = tag.Attribute("blockindent")) && ParseNumber(*v, n))
            style.blockIndent = WholePixelTwips(n);
    }
}

// Only these tags push a style level; span pushes an unchanged copy. Any other tag is skipped
// whether it opens or closes.
bool Opens(const std::string& name)
{
    static const char* const kKinds[] = {"p", "font", "b", "i", "u", "a", "li", "textformat", "span"};
    for (const char* k : kKinds)
        if (name == k)
            return true;
    return false;
}

} // namespace

void ParseHtml(const std::string& html, const TextStyle& base, StyledText& out, size_t maxChars)
{
    // The base entry has no name and sits at index 0, which closing tags never remove.
    std::vector<std::pair<std::string, TextStyle>> open{{"", base}};
    bool paragraphPending = false; // a paragraph ended; a break comes before more text
    const auto add = [&](char32_t c) {
        if (out.chars.size() >= maxChars)
            return;
        // The break goes before the next character that is not itself a break, styled like the
        // last character stored. A '\r' arriving while a break is pending stands in for it.
        if (paragraphPending && c != U'\r') {
            paragraphPending = false;
            // The break carries the format of the paragraph it ends.
            out.Append(U'\r', out.chars.empty() ? base : out.StyleAt(out.chars.size() - 1));
            if (out.chars.size() >= maxChars)
                return;
        }
        paragraphPending = false;
        out.Append(c, open.back().second);
    };
    // Only text that does not already end in a break gets one, so "<p>a</p><p>b</p>" yields "a\rb"
    // and no empty paragraph.
    const auto startParagraph = [&]() {
        if (!out.chars.empty() && out.chars.back() != U'\r')
            paragraphPending = true;
    };

    std::string text;
    for (size_t i = 0; i < html.size() && out.chars.size() < maxChars;) {
        const char c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i);
            if (end == std::string::npos)
                break; // an unfinished tag ends the text
            const Tag tag = ReadTag(html.substr(i + 1, end - i - 1));
            i = end + 1;
            // "<br>" and "<br/>" add a break; "</br>" adds none. Clearing the pending break first
            // means "a</p><br>b" gives one break, not two.
            if (tag.name == "br") {
                if (!tag.closing) {
                    paragraphPending = false;
                    add(U'\r');
                }
                continue;
            }
            if (!Opens(tag.name))
                continue;
            const bool block = tag.name == "p" || tag.name == "li";
            if (tag.closing) {
                // Removes the nearest open tag of that name and every tag above it: in
                // "<b><i>x</b>y" the y takes the base style. A closing tag with no match leaves
                // the stack as it is.
                for (size_t k = open.size(); k-- > 1;)
                    if (open[k].first == tag.name) {
                        open.resize(k);
                        break;
                    }
                if (block)
                    startParagraph();
                continue;
            }
            // The paragraph starts even when the tag is then skipped for a full stack.
            if (block)
                startParagraph();
            if (open.size() >= kMaxOpenTags)
                continue;
            TextStyle style = open.back().second;
            Apply(tag, style);
            open.emplace_back(tag.name, std::move(style));
            continue;
        }
        if (c == '&') {
            size_t used = 0;
            // An entity that is not recognised falls through, and the search from i + 1 keeps the
            // '&' as text.
            const char32_t e = Entity(html, i, used);
            if (used) {
                add(e);
                i += used;
                continue;
            }
        }
        // Plain text up to the next markup, decoded as UTF-8.
        const size_t stop = html.find_first_of("<&", i + 1);
        const size_t next = stop == std::string::npos ? html.size() : stop;
        for (char32_t ch : DecodeUtf8(html.substr(i, next - i)))
            add(ch == U'\n' ? U'\r' : ch);
        i = next;
    }
}

namespace {

// The apostrophe is left as it is; every other character is re-encoded as UTF-8.
std::string Escape(const std::u32string& s)
{
    std::string out;
    for (char32_t c : s) {
        if (c == U'<')
            out += "&lt;";
        else if (c == U'>')
            out += "&gt;";
        else if (c == U'&')
            out += "&amp;";
        else if (c == U'"')
            out += "&quot;";
        else
            out += EncodeUtf8(std::u32string(1, c));
    }
    return out;
}

// Twips as pixels, 20 to one: 240 gives "12" and 250 gives "12.5".
std::string PixelText(double twips)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", twips / 20);
    return buffer;
}

// Alpha is not written.
std::string ColorText(Rgba c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.r, c.g, c.b);
    return buffer;
}

} // namespace

std::string ToHtml(const StyledText& text)
{
    static const char* const kAlign[] = {"LEFT", "RIGHT", "CENTER", "JUSTIFY"};
    std::string out;
    // Only positions that have both a character and a style index are written.
    const size_t n = std::min(text.chars.size(), text.styleOf.size());
    // Each '\r' or '\n' ends a paragraph: "ab\rc" gives two P elements, text ending in a break
    // gives an empty last one, and empty text gives one empty paragraph with a default style.
    for (size_t begin = 0;;) {
        size_t end = begin;
        while (end < n && text.chars[end] != U'\r' && text.chars[end] != U'\n')
            ++end;
        // A paragraph takes the format of its first character; an empty one past the end takes the
        // last character's format.
        const TextStyle& para = begin < n ? text.StyleAt(begin) : n > 0 ? text.StyleAt(n - 1) : TextStyle();
        const bool format = para.indent != 0 || para.leftMargin != 0 || para.rightMargin != 0 || para.leading != 0 ||
                            para.blockIndent != 0;
        if (format)
            out += "<TEXTFORMAT LEFTMARGIN=\"" + PixelText(para.leftMargin) + "\" RIGHTMARGIN=\"" +
                   PixelText(para.rightMargin) + "\" INDENT=\"" + PixelText(para.indent) + "\" BLOCKINDENT=\"" +
                   PixelText(para.blockIndent) + "\" LEADING=\"" + PixelText(para.leading) + "\">";
        // The mask keeps the index within kAlign.
        out += para.bullet ? "<LI>" : std::string("<P ALIGN=\"") + kAlign[para.align & 3] + "\">";
        for (size_t a = begin; a < end;) {
            size_t b = a;
            // Runs are grouped by equal style index, and each run gets a full FONT tag. U is
            // innermost, then I, B, A, with FONT outermost.
            while (b < end && text.styleOf[b] == text.styleOf[a])
                ++b;
            const TextStyle& s = text.StyleAt(a);
            std::string run = Escape(text.chars.substr(a, b - a));
            if (s.underline)
                run = "<U>" + run + "</U>";
            if (s.italic)
                run = "<I>" + run + "</I>";
            if (s.bold)
                run = "<B>" + run + "</B>";
            if (!s.url.empty())
                run = "<A HREF=\"" + Escape(DecodeUtf8(s.url)) + "\">" + run + "</A>";
            out += "<FONT FACE=\"" + Escape(DecodeUtf8(s.font)) + "\" SIZE=\"" + PixelText(s.size) + "\" COLOR=\"" +
                   ColorText(s.color) + "\">" + run + "</FONT>";
            a = b;
        }
        out += para.bullet ? "</LI>" : "</P>";
        if (format)
            out += "</TEXTFORMAT>";
        if (end >= n)
            break;
        begin = end + 1;
    }
    return out;
}

} // namespace swf
