// Feeds arbitrary bytes, through the XML wrapper, to the BMFont XML reader.
// The wrapper reads only files, so each input goes to a scratch file.
#include <cstdint>
#include <string>

#include "LongInputs.h"
#include "Norvane/Core/XML/XMLDocument.h"
#include "platform/XmlFontDescription.h"
#include "support/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TempDir scratch;
    const std::string path = scratch.Put("input.xml", std::string(reinterpret_cast<const char*>(data), size));
    Norvane::XMLDocument document("");
    if (document.Load(path))
        ReadXmlFontDescription(*document.GetRootElement());
    return 0;
}
