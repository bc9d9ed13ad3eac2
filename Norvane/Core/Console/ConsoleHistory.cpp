#include "Norvane/Core/Console/ConsoleHistory.h"

#include "host/FileSystem.h"

#include <sstream>

namespace Norvane {

ConsoleHistory LoadConsoleHistory(const std::string& path)
{
    ConsoleHistory history;
    std::string text;
    if (!host::ReadFile(path, text))
        return history;
    std::istringstream in(host::FromCrLf(text));
    std::uint32_t index = 0;
    if (!(in >> index))
        return history;
    in.get();  // the end of the first line
    for (std::string line; std::getline(in, line);)
        history.entries.push_back(line);
    history.index = index > history.entries.size() ? static_cast<std::uint32_t>(history.entries.size()) : index;
    return history;
}

bool SaveConsoleHistory(const std::string& path, const ConsoleHistory& history)
{
    std::string text = std::to_string(history.index) + "\n";
    for (const std::string& entry : history.entries)
        text += entry + "\n";
    return host::WriteFileAtomic(path, host::ToCrLf(text));
}

}  // namespace Norvane
