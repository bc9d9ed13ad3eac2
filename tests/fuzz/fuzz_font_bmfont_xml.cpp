// Feeds arbitrary bytes, through the XML wrapper, to the BMFont XML reader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Norvane/Core/XML/XMLDocument.h"
#include "platform/XmlFontDescription.h"

namespace {

// One scratch file for the whole run; the wrapper reads only files.
const std::string& ScratchFile() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_font_xml_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0)
            std::abort();
        ::close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Norvane::XMLDocument document("");
    if (document.Load(ScratchFile()))
        ReadXmlFontDescription(*document.GetRootElement());
    return 0;
}
