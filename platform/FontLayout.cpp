// Box layout and line counting of the bitmap font.
#include <cmath>

#include "platform/Font.h"
#include "platform/LineBreaking.h"

namespace {

const size_t LAYOUT_LIMIT = 4095;  // UTF-16 units

}  // namespace

void palFont::printfb(float x, float y, float w, float h, int align, const char* text) {
    PrintBox(x, y, w, h, align, GetWideText(text));
}

void palFont::PrintBoxFormatted(float x, float y, float w, float h, int align, const char* format,
                                const TextFormatArguments& arguments) {
    PrintBox(x, y, w, h, align, FormatText(GetWideText(format), arguments));
}

// Copies the text word by word; where the next word would not fit, a line
// feed goes after the unit that ended the current word.
void palFont::PrintBox(float x, float y, float w, float h, int align, std::u16string text) {
    if (text.size() > LAYOUT_LIMIT)
        text.resize(LAYOUT_LIMIT);
    const size_t n = text.size();
    const std::vector<uint8_t> breaks = ComputeLineBreaks(text);
    auto endsWord = [&](size_t i) { return i >= n || breaks[i] || text[i] == u'\n'; };

    std::u16string out;
    size_t lineStart = 0;
    int lines = 0;
    for (size_t i = 0;;) {
        while (!endsWord(i))
            out += text[i++];
        const size_t stop = i;
        if (stop < n)
            out += text[stop];

        // The next word, with the unit that ends it.
        size_t next = stop;
        if (stop < n) {
            next = stop + 1;
            while (!endsWord(next))
                ++next;
            next = std::min(next + 1, n);
        }
        const float ww = GetStringWidthW(text.substr(lineStart, next - lineStart), true);
        if (ww > w) {
            if (stop < n)  // past the end it would never be drawn
                out += u'\n';
            lineStart = stop + 1;
            ++lines;
        } else if (stop < n && text[stop] == u'\n') {
            lineStart = stop + 1;
            ++lines;
        }
        if (stop >= n)
            break;
        i = stop + 1;
    }

    const float blockHeight = spacing * height * scale * (lines + 1);
    float tx = x, ty = y;
    if ((align & 3) == 1)
        tx = x + w;
    else if ((align & 3) == 2)
        tx = x + w * 0.5f;
    if ((align & 12) == 4)
        ty = y + h - blockHeight;
    else if ((align & 12) == 8)
        ty = y + (h - blockHeight) * 0.5f;
    RenderW(tx, ty, align, out);
}

// Words end at spaces and line feeds; a word that does not fit moves to the
// next line by turning the unit before it into a line feed.
int palFont::GetLineCount(float w, const char* original) {
    std::u16string text = GetWideText(original);
    if (text.size() > LAYOUT_LIMIT)
        text.resize(LAYOUT_LIMIT);
    const size_t n = text.size();
    size_t lineStart = 0;
    size_t previousWordEnd = std::u16string::npos;
    int lines = 0;
    for (size_t wordStart = 0;;) {
        size_t end = wordStart;
        while (end < n && text[end] != u' ' && text[end] != u'\n')
            ++end;
        const float ww = GetStringWidthW(text.substr(lineStart, end - lineStart), true);
        if (ww > w) {
            if (wordStart != lineStart && previousWordEnd != std::u16string::npos) {
                text[previousWordEnd] = u'\n';
                lineStart = previousWordEnd + 1;
                ++lines;
            } else if (end < n && text[end] == u' ') {
                text[end] = u'\n';
            }
        }
        if (end >= n)
            return lines + 1;
        if (text[end] == u'\n') {
            ++lines;
            lineStart = end + 1;
        }
        previousWordEnd = end;
        wordStart = end + 1;
    }
}
