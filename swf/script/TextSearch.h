#pragma once
// Finding a string in another in time linear in both, whatever they hold
// (a needle that nearly matches everywhere costs no more than any other).

#include <cstddef>
#include <string>
#include <vector>

namespace swf {

class TextSearch {
public:
    explicit TextSearch(std::string needle);
    // The byte offset of the first occurrence at or after `from`, or npos.
    size_t Find(const std::string& text, size_t from = 0) const;

private:
    std::string needle_;
    std::vector<size_t> border_; // longest proper border of each prefix
};

// The byte offset of the last occurrence of `needle` starting at or before
// `from`, or npos (as std::string::rfind).
size_t FindLast(const std::string& text, const std::string& needle, size_t from);

} // namespace swf
