#pragma once
// Conversions between numbers and text as the script format defines them,
// and character counting for the movie's UTF-8 strings.

#include <cstdint>
#include <string>

namespace swf {

// Up to 15 significant digits; "NaN", "Infinity", exponents as "1e+21".
std::string NumberText(double d);
// Digits of `d` (an integer) in `radix` 2..36.
std::string NumberText(double d, int radix);
int32_t ToInt32(double d);
uint32_t ToUint32(double d);
// A whole string as a number (spaces around it allowed, "0x" hexadecimal);
// NaN when it is no number.
double ParseNumber(const std::string& s);

// Characters of UTF-8 text (a byte that starts no sequence counts as one).
size_t CharCount(const std::string& s);
// The byte offset of character `index` (the size when past the end).
size_t CharOffset(const std::string& s, size_t index);
// The code of the character at byte `offset`.
uint32_t CharCode(const std::string& s, size_t offset);
std::string CharText(uint32_t code);
std::string Lower(std::string s);
std::string Upper(std::string s);

} // namespace swf
