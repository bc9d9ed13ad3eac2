#include "swf/script/TextSearch.h"

#include <algorithm>

namespace swf {

namespace {
// A needle this short is looked for by the library's search, fast in the
// usual case and no worse than this many times the text's length.
constexpr size_t kShortNeedle = 16;

// Border table of the pattern at(0..m-1): for each prefix length i + 1,
// the length of its longest proper prefix that is also its suffix.
template <class At> std::vector<size_t> BorderTable(size_t m, At at)
{
    std::vector<size_t> border(m, 0);
    for (size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && at(i) != at(k))
            k = border[k - 1];
        if (at(i) == at(k))
            ++k;
        border[i] = k;
    }
    return border;
}

// The first position p in [0, n - m] where the text matches the pattern,
// or npos; each text character is looked at a bounded number of times.
template <class Text, class Pattern>
size_t FirstMatch(size_t n, Text text, size_t m, Pattern pattern, const std::vector<size_t>& border)
{
    for (size_t i = 0, k = 0; i < n; ++i) {
        while (k > 0 && text(i) != pattern(k))
            k = border[k - 1];
        if (text(i) == pattern(k))
            ++k;
        if (k == m)
            return i + 1 - m;
    }
    return std::string::npos;
}
} // namespace

TextSearch::TextSearch(std::string needle) : needle_(std::move(needle))
{
    if (needle_.size() > kShortNeedle)
        border_ = BorderTable(needle_.size(), [this](size_t i) { return needle_[i]; });
}

size_t TextSearch::Find(const std::string& text, size_t from) const
{
    if (from > text.size())
        return std::string::npos;
    if (needle_.size() <= kShortNeedle)
        return text.find(needle_, from);
    const char* base = text.data() + from;
    const size_t at = FirstMatch(
        text.size() - from, [base](size_t i) { return base[i]; }, needle_.size(),
        [this](size_t i) { return needle_[i]; }, border_);
    return at == std::string::npos ? at : from + at;
}

size_t FindLast(const std::string& text, const std::string& needle, size_t from)
{
    const size_t m = needle.size();
    if (m > text.size())
        return std::string::npos;
    from = std::min(from, text.size() - m);
    if (m <= kShortNeedle)
        return text.rfind(needle, from);
    // The first match of the reversed needle in the reversed text before
    // from + m is the last match of the needle.
    const size_t end = from + m;
    const auto pattern = [&](size_t i) { return needle[m - 1 - i]; };
    const size_t at = FirstMatch(
        end, [&](size_t i) { return text[end - 1 - i]; }, m, pattern, BorderTable(m, pattern));
    return at == std::string::npos ? at : end - at - m;
}

} // namespace swf
