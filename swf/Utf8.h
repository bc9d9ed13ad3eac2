#pragma once
// The movie's strings are UTF-8. A byte that starts no valid sequence (a
// stray continuation byte, an overlong form, a surrogate, a code past
// U+10FFFF, a sequence cut short) reads as one U+FFFD, so every bad byte
// is one character and no good character after it is lost.

#include <cstddef>
#include <cstdint>
#include <string>

namespace swf {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character at byte `offset` of `s` and its length in bytes (0 past the end).
size_t NextCharacter(const std::string& s, size_t offset, char32_t& code);

std::u32string DecodeUtf8(const std::string& s);
// Codes that are no character (surrogates, past U+10FFFF) are written as U+FFFD.
std::string EncodeUtf8(const std::u32string& s);

// Characters of UTF-8 text.
size_t CharCount(const std::string& s);
// The byte offset of character `index` (the size when past the end).
size_t CharOffset(const std::string& s, size_t index);
// The code of the character at byte `offset` (0 past the end).
uint32_t CharCode(const std::string& s, size_t offset);
std::string CharText(uint32_t code);

} // namespace swf
