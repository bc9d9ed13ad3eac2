#include "host/Registry.h"

#include "host/AsciiCase.h"
#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"
#include "host/Folders.h"
#include "host/UserFile.h"

#include <sstream>
#include <utility>
#include <vector>

namespace host {

namespace {

struct RegistryKeyEntry {
    std::string path;
    std::vector<std::pair<std::string, std::string>> values;
};

using Registry = std::vector<RegistryKeyEntry>;

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// A missing file is an empty registry, and so is one that cannot be read
// (named in a report); lines of other forms are skipped. problem tells the
// writer what stood at the path.
Registry Load(const std::string& path, ReadProblem& problem)
{
    Registry registry;
    std::string text;
    problem = ReadWholeFile(path, kTextFileBound, text);
    if (problem != ReadProblem::Missing)
        ReportUnreadable(path, problem, kTextFileBound);
    if (problem != ReadProblem::None)
        return registry;
    std::istringstream lines(FromCrLf(text));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            registry.push_back(RegistryKeyEntry{line.substr(1, line.size() - 2), {}});
        } else if (!registry.empty()) {
            const std::string::size_type equals = line.find('=');
            if (equals != std::string::npos)
                registry.back().values.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return registry;
}

Registry Load(const std::string& path)
{
    ReadProblem ignored = ReadProblem::None;
    return Load(path, ignored);
}

// The person's settings are never lost to a write: a file too large to be
// ours is set aside first, and one that could not be read (or a link that
// leads nowhere) is left as it is and not written.
bool MayReplace(const std::string& path, ReadProblem problem)
{
    if (problem == ReadProblem::TooLarge) {
        const bool setAside = !SetUserFileAside(path, "corrupt").empty();
        if (!setAside)
            ReportDamage(path, "cannot be set aside; it is left as it is, not written over");
        return setAside;
    }
    if (problem != ReadProblem::None && problem != ReadProblem::Missing)
        return false;
    if (UserFileWriteTarget(path).empty() && !NothingAt(path)) {
        ReportDamage(path, "cannot be written without losing what stands there; it is left as it is");
        return false;
    }
    return true;
}

bool Save(const std::string& path, const Registry& registry, ReadProblem problem)
{
    if (!MayReplace(path, problem))
        return false;
    std::string text;
    for (const RegistryKeyEntry& key : registry) {
        text += "[" + key.path + "]\n";
        for (const auto& value : key.values)
            text += value.first + "=" + value.second + "\n";
    }
    // The configuration folder may not exist yet on a fresh account.
    if (GetStandardFolder(StandardFolder::Configuration, true).empty())
        return false;
    return WriteUserFile(path, text);
}

RegistryKeyEntry* FindKey(Registry& registry, const std::string& keyPath)
{
    for (RegistryKeyEntry& key : registry)
        if (SameIgnoringAsciiCase(key.path, keyPath))
            return &key;
    return nullptr;
}

bool IsStorableKeyPath(const std::string& keyPath)
{
    return !keyPath.empty() && !HasLineBreak(keyPath) && keyPath.find(']') == std::string::npos;
}

}  // namespace

std::string RegistryFilePath()
{
    const std::string config = GetStandardFolder(StandardFolder::Configuration, false);
    return config.empty() ? "" : config + "/norvane/registry";
}

bool OpenRegistryKey(const std::string& keyPath, bool& created)
{
    created = false;
    const std::string path = RegistryFilePath();
    if (path.empty() || !IsStorableKeyPath(keyPath))
        return false;
    ReadProblem problem = ReadProblem::None;
    Registry registry = Load(path, problem);
    if (FindKey(registry, keyPath))
        return true;
    registry.push_back(RegistryKeyEntry{keyPath, {}});
    if (!Save(path, registry, problem))
        return false;
    created = true;
    return true;
}

bool SetRegistryString(const std::string& keyPath, const std::string& name, const std::string& value)
{
    const std::string path = RegistryFilePath();
    if (path.empty() || !IsStorableKeyPath(keyPath) || HasLineBreak(name) || name.find('=') != std::string::npos ||
        HasLineBreak(value))
        return false;
    ReadProblem problem = ReadProblem::None;
    Registry registry = Load(path, problem);
    RegistryKeyEntry* key = FindKey(registry, keyPath);
    if (!key) {
        registry.push_back(RegistryKeyEntry{keyPath, {}});
        key = &registry.back();
    }
    bool replaced = false;
    for (auto& existing : key->values) {
        if (SameIgnoringAsciiCase(existing.first, name)) {
            existing.second = value;
            replaced = true;
        }
    }
    if (!replaced)
        key->values.emplace_back(name, value);
    return Save(path, registry, problem);
}

bool GetRegistryString(const std::string& keyPath, const std::string& name, std::string& value)
{
    const std::string path = RegistryFilePath();
    if (path.empty())
        return false;
    Registry registry = Load(path);
    const RegistryKeyEntry* key = FindKey(registry, keyPath);
    if (!key)
        return false;
    for (const auto& existing : key->values) {
        if (SameIgnoringAsciiCase(existing.first, name)) {
            value = existing.second;
            return true;
        }
    }
    return false;
}

}  // namespace host
