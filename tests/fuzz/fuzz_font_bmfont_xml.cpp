// Feeds arbitrary bytes to the BMFont XML reader, as the font loader hands
// it a description's bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "LongInputs.h"
#include "platform/XmlFontDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<XmlFontEntry> entries;
    ParseXmlFontDescription(std::string(reinterpret_cast<const char*>(data), size), entries);
    return 0;
}
