// Feeds arbitrary bytes, after a valid header, to the BMFont binary reader.
#include <cstdint>
#include <string>

#include "platform/FontLoaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = std::string("BMF\x03", 4) + std::string(reinterpret_cast<const char*>(data), size);
    FontLoaders::CFontDescriptor descriptor;
    FontLoaders::CFontLoaderBinaryFormat(file, descriptor, "data/fonts/f.fnt").Load();
    return 0;
}
