#include "platform/FontFormat.h"

FontFormat DetectFontFormat(const std::string& firstBytes) {
    const std::string head = (firstBytes + std::string(3, '\0')).substr(0, 3);
    if (head == "BMF")
        return FontFormat::BMFontBinary;
    if (head == "<?x")
        return FontFormat::BMFontXml;
    if (head == "[HG" || head == "[PA")
        return FontFormat::PalText;
    return FontFormat::BMFontText;
}
