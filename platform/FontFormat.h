#pragma once
// Which reader a font description needs, told by its first bytes.

#include <string>

enum class FontFormat { PalText, BMFontText, BMFontBinary, BMFontXml };

// "BMF": binary; markup ("<?x", or an element or comment, after an optional
// UTF-8 byte-order mark and white space): XML; "[HG" or "[PA" (the start of
// "[PALFONT]"): the platform's own text format; anything else, a short file
// included: BMFont text.
FontFormat DetectFontFormat(const std::string& start);
