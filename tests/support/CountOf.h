#pragma once
// How often a text holds a word, for checking rows written to a log.

#include <string>

// Occurrences of word in text, overlapping ones included.
inline int CountOf(const std::string& text, const std::string& word)
{
    int count = 0;
    for (std::string::size_type at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}
