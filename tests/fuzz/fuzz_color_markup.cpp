// Feeds arbitrary bytes to the colour mark-up reader: stripping and walking
// must stay inside the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ColorMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (StripColorTags(text).size() > text.size())
        std::abort();
    WalkColorMarkup(text, 0xFFFFFFFF, [&](size_t position, unsigned char byte, uint32_t) {
        if (position >= text.size() || static_cast<unsigned char>(text[position]) != byte)
            std::abort();
    });
    return 0;
}
