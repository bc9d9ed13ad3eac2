// Loads arbitrary bytes as an XML file. A document that loads must save and
// load again, and from then on keep the same tree through every save and
// load, unless it holds characters no XML file can carry as they are (NUL,
// or CR, which files turn into line feeds). The first load may still change
// what the parser reads oddly, such as white space around stray "&".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LongInputs.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/XML/XMLDocument.h"
#include "support/TempDir.h"

namespace {

typedef Norvane::XMLDocument::XMLElement XMLElement;

// The inputs, the saved copies and the log, all in one folder.
struct ScratchFolder : TempDir {
    ScratchFolder() { CLog::Instance().Open(Path() + "/Log.html"); }
};

bool Portable(const std::string& text)
{
    return text.find('\0') == std::string::npos && text.find('\r') == std::string::npos;
}

bool Portable(const XMLElement& element)
{
    if (!Portable(element.GetValue()))
        return false;
    for (const auto& attribute : element.GetAttributeList()) {
        if (!Portable(attribute->value))
            return false;
    }
    for (const auto& child : element.GetElementList()) {
        if (!Portable(*child))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFolder scratch;
    const std::string input = scratch.Put("input.xml", std::string(reinterpret_cast<const char*>(data), size));
    const std::string output = scratch.Path() + "/output.xml";

    Norvane::XMLDocument document("Before");
    if (!document.Load(input)) {
        if (document.GetRootElement()->GetName() != "Before")
            std::abort();  // a failed load must keep the old tree
        return 0;
    }
    if (!Portable(*document.GetRootElement()))
        return 0;

    document.Save(output);
    Norvane::XMLDocument saved("");
    if (!saved.Load(output))
        std::abort();
    const std::string plain = saved.GetRootElement()->GetString("");
    saved.Save(output);
    Norvane::XMLDocument again("");
    if (!again.Load(output) || again.GetRootElement()->GetString("") != plain)
        std::abort();
    return 0;
}
