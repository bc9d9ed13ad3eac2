/*
 * Reads and applies the colour mark-up. ReadColorTag parses one "[color:RGB:...]" tag through
 * ReadThreeNumbers and ReadNumber. StripColorTags uses it to remove mark-up from text.
 * WalkColorMarkup uses it, together with the digit table, to track the colour in force byte by
 * byte.
 */
#include "platform/ColorMarkup.h"

#include <cctype>
#include <cstring>

namespace {

const char TAG_START[] = "[color:RGB:";
const size_t TAG_START_LENGTH = sizeof TAG_START - 1;

// Entry 0 is never read, because ^0 returns to the font colour instead of taking a value from this
// table.
const uint32_t DIGIT_COLOURS[9] = {0,        0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                   0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x000000};

// A number as "%d" or "%x" reads it: blanks, a sign, digits (for
// hexadecimal an optional 0x first). Values wrap to 32 bits.
bool ReadNumber(const std::string& text, size_t& at, bool hex, uint32_t& value) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // The 0x prefix is skipped only when a hex digit follows it, so "0x" alone reads as the number
    // 0 and leaves the x unread.
    if (hex && at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 2])))
        at += 2;
    uint32_t n = 0;
    size_t digits = 0;
    for (; at < text.size(); ++at, ++digits) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (hex ? !std::isxdigit(c) : !std::isdigit(c))
            break;
        n = n * (hex ? 16 : 10) + (std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10));
    }
    // Negation wraps, so "-5" gives 0xFFFFFFFB.
    value = negative ? 0u - n : n;
    return digits > 0;
}

bool ReadThreeNumbers(const std::string& text, size_t at, bool hex, uint32_t (&numbers)[3], size_t& end) {
    for (int i = 0; i < 3; ++i) {
        if (!ReadNumber(text, at, hex, numbers[i]))
            return false;
        // The comma must follow the number directly, while blanks are allowed only before a
        // number: "1, 2, 3" reads, but "1 ,2,3" fails.
        if (i < 2 && (at >= text.size() || text[at++] != ','))
            return false;
    }
    end = at;
    return true;
}

uint32_t WithAlpha(uint32_t alphaFrom, uint32_t rgb) { return (alphaFrom & 0xFF000000) + rgb; }

}  // namespace

ColorTag ReadColorTag(const std::string& text, size_t at) {
    ColorTag tag;
    if (text.compare(at, TAG_START_LENGTH, TAG_START) != 0)
        return tag;
    uint32_t n[3];
    size_t end = 0;
    const size_t numbersAt = at + TAG_START_LENGTH;
    // Decimal is tried first. "10,20,ff" fails that pass at its third number, so the hexadecimal
    // pass reads it as 16, 32, 255.
    if (!ReadThreeNumbers(text, numbersAt, false, n, end) && !ReadThreeNumbers(text, numbersAt, true, n, end))
        return tag;
    const size_t close = text.find(']', end);
    if (close == std::string::npos)
        return tag;
    tag.valid = true;
    // Nothing is masked: "1,2,3" gives 0x010203, but "256,0,0" gives 0x1000000, which lands in the
    // alpha byte.
    tag.rgb = n[0] * 65536u + n[1] * 256u + n[2];
    tag.end = close + 1;
    return tag;
}

std::string StripColorTags(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '^') {
            out += text[i++];
            continue;
        }
        if (i + 1 >= text.size() || text[i + 1] != '[') {
            ++i;  // the caret goes; what follows is read as usual
            continue;
        }
        const ColorTag tag = ReadColorTag(text, i + 1);
        if (tag.valid) {
            i = tag.end;
        } else {
            // For an invalid tag the caret is kept, and its "[" is copied as plain text on the
            // next pass.
            out += text[i++];
        }
    }
    return out;
}

void WalkColorMarkup(const std::string& text, uint32_t fontColour,
                     const std::function<void(size_t, unsigned char, uint32_t)>& draw) {
    uint32_t colour = fontColour;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^') {
            if (i + 1 >= text.size())
                return;
            const char code = text[i + 1];
            if (code >= '0' && code <= '8') {
                // WithAlpha keeps the top byte of the current colour: with 0x80FFFFFF in force, ^1
                // gives 0x80FF0000.
                colour = code == '0' ? fontColour : WithAlpha(colour, DIGIT_COLOURS[code - '0']);
                i += 2;
            } else if (code == '[') {
                const ColorTag tag = ReadColorTag(text, i + 1);
                if (tag.valid) {
                    colour = WithAlpha(colour, tag.rgb);
                    // The draw below then gets the byte after "]" without checking it for mark-up.
                    i = tag.end;
                }  // else the caret itself is drawn
            } else {
                i += 1;
            }
            // A code at the very end of the text leaves nothing to draw.
            if (i >= text.size())
                return;
        }
        draw(i, static_cast<unsigned char>(text[i]), colour);
    }
}
