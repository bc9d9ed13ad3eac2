// Feeds arbitrary bytes to the BMFont text reader.
#include <cstdint>
#include <string>

#include "platform/FontLoaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    FontLoaders::CFontDescriptor descriptor;
    FontLoaders::CFontLoaderTextFormat(file, descriptor, "data/fonts/f.fnt").Load();
    return 0;
}
