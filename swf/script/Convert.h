#pragma once
// Conversions between numbers and text as the script format defines them,
// and plain case changes.

#include <cstdint>
#include <string>

#include "swf/Utf8.h" // the character functions scripts count with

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

std::string Lower(std::string s);
std::string Upper(std::string s);

} // namespace swf
