#pragma once
// Which reader a font description needs, told by its first three bytes.

#include <string>

enum class FontFormat { PalText, BMFontText, BMFontBinary, BMFontXml };

// "BMF": binary; "<?x": XML; "[HG" or "[PA" (the start of "[PALFONT]"): the
// platform's own text format; anything else, a short file included: BMFont
// text. Missing bytes count as 0.
FontFormat DetectFontFormat(const std::string& firstBytes);
