#include "Norvane/Core/FileUtilsBindings.h"

#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Script/RegisterOnce.h"

#include <luabind/luabind.hpp>

#include <stdexcept>

namespace Norvane {
namespace {

using StringList = std::vector<std::string>;
using ToolList = std::vector<SToolInfo>;

// Indexes come from scripts: a bad one becomes a script error, not a crash.
// The script's number is checked as it came, before any cut to an integer
// type could turn a huge or NaN index into a valid one.
template <class List>
size_t CheckedIndex(const List& list, double index)
{
    if (!(index >= 0.0 && index < static_cast<double>(list.size())))
        throw std::out_of_range("index " + std::to_string(index) + " outside a list of " +
                                std::to_string(list.size()));
    return static_cast<size_t>(index);
}

void PushBack(StringList& list, const std::string& text) { list.push_back(text); }
std::string GetString(const StringList& list, double index) { return list[CheckedIndex(list, index)]; }
void Erase(StringList& list, double index) { list.erase(list.begin() + CheckedIndex(list, index)); }
void Clear(StringList& list) { list.clear(); }
int StringCount(const StringList& list) { return static_cast<int>(list.size()); }

SToolInfo GetTool(const ToolList& list, double index) { return list[CheckedIndex(list, index)]; }
int ToolCount(const ToolList& list) { return static_cast<int>(list.size()); }

// Scripts pass the text first, the delimiters second.
StringList ExplodeForScript(const std::string& text, const std::string& delimiters)
{
    return ExplodeString(delimiters, text);
}

const ToolList& ToolsWithDefaultSuffixes(const std::string& folder)
{
    return ParseToolsDirectory(folder);
}

const ToolList& ToolsWithSuffixes(const std::string& folder, const std::string& inventorySuffix,
                                  const std::string& windowSuffix)
{
    return ParseToolsDirectory(folder, inventorySuffix, windowSuffix);
}

}  // namespace

void RegisterFileUtilsBindings(lua_State* L)
{
    if (!FirstRegistration(L, "Norvane.FileUtilsBindings"))
        return;

    using namespace luabind;
    module(L)[
        class_<StringList>("vector_string")
            .def(constructor<>())
            .def("push_back", &PushBack)
            .def("get", &GetString)
            .def("erase", &Erase)
            .def("clear", &Clear)
            .def("size", &StringCount),
        class_<ToolList>("vector_tool_info")
            .def("get", &GetTool)
            .def("size", &ToolCount),
        class_<SToolInfo>("ToolInfo")
            .def_readonly("toolName", &SToolInfo::toolName)
            .def_readonly("toolInvPath", &SToolInfo::toolInvPath)
            .def_readonly("toolWindowPath", &SToolInfo::toolWindowPath),
        def("ExplodeString", &ExplodeForScript),
        def("ExtractFilePath", &ExtractFilePath),
        def("ExtractFileName", &ExtractFileName),
        def("ExtractFileExtention", &ExtractFileExtention),
        def("IsFileExists", &IsFileExists),
        def("ParseDirectory", &ParseDirectory),
        def("ParseToolsDirectory", &ToolsWithDefaultSuffixes),
        def("ParseToolsDirectory", &ToolsWithSuffixes)
    ];
}

}  // namespace Norvane
