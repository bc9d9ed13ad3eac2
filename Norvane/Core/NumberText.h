#pragma once
// Numbers read from and written to the texts of data files, always in the
// C locale whatever the process locale is.

#include <cstdint>
#include <string>

namespace Norvane {

// Reads a decimal integer at the start of text: leading white space
// skipped, an optional sign, digits; stops at the first other character.
// 0 when no digits follow; values beyond 32 bits are clamped.
std::int32_t ParseLeadingInt32(const std::string& text);

// Reads a decimal floating-point number at the start of text (leading white
// space skipped, stops at the first character that is not part of it).
// 0 when the text does not start with a number.
float ParseLeadingFloat(const std::string& text);

// A float as a default-state output stream writes it (six significant
// digits, no trailing zeros), with the exponent written with at least three
// digits ("5e-005") as the game's files have always held it.
std::string FormatFloatText(float value);

}  // namespace Norvane
