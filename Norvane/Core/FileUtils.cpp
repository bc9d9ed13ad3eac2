/*
 * Splits text and takes paths apart by character position alone, with both slashes as separators
 * and a second-character ":" as a drive. Folder listings come from host::ListDirectory;
 * ParseDirectory answers empty on failure, while the tools scan throws FolderReadError through
 * ListOrThrow. ParseToolsDirectory runs ScanToolFolder on each sub-folder and keeps the results in
 * a function-local map for the rest of the run.
 */
#include "Norvane/Core/FileUtils.h"

#include "Norvane/Core/Registration/GlobalConstants.h"
#include "host/FileSystem.h"

#include <algorithm>
#include <map>

namespace Norvane {
namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of a leading drive ("C:") and root separator, if any.
size_t RootLength(const std::string& path)
{
    // "C:\x" gives 3, "C:x" gives 2, "\x" gives 1 and "x" gives 0; ExtractFilePath never trims
    // into this root.
    size_t length = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
    if (length < path.size() && IsSeparator(path[length]))
        ++length;
    return length;
}

size_t FileNameStart(const std::string& path)
{
    size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    size_t drive = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
    // The drive floor keeps the drive out of the name: "C:a.txt" starts its name at 2, giving
    // "a.txt".
    return std::max(start, drive);
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(FileNameStart(path));
}

std::string StemOf(const std::string& fileName)
{
    // Without a dot, rfind gives npos and the whole name is kept; ".hidden" gives "".
    return fileName.substr(0, fileName.rfind('.'));
}

std::string NativeForm(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// folder and name joined by one separator, in native form.
std::string NativeJoin(const std::string& folder, const std::string& name)
{
    std::string joined = NativeForm(folder);
    // No separator goes after a drive: "C:" and "x" give "C:x"; an empty folder gives the bare
    // name.
    if (!joined.empty() && joined.back() != '\\' && joined.back() != ':')
        joined += '\\';
    return joined + name;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    if (suffix.size() > text.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](char a, char b) { return ToLowerAscii(a) == ToLowerAscii(b); });
}

std::vector<host::DirectoryEntry> ListOrThrow(const std::string& folder)
{
    std::vector<host::DirectoryEntry> entries;
    if (!host::ListDirectory(folder, entries))
        throw FolderReadError("cannot read the folder \"" + folder + "\"");
    return entries;
}

SToolInfo ScanToolFolder(const std::string& folder, const std::string& inventorySuffix,
                         const std::string& windowSuffix)
{
    SToolInfo tool;
    for (const host::DirectoryEntry& entry : ListOrThrow(folder)) {
        if (entry.type != host::DirectoryEntry::Type::File)
            continue;
        std::string stem = StemOf(entry.name);
        // The inventory suffix is tested first, so a stem ending in both goes there; a later
        // matching file replaces an earlier one.
        if (EndsWithIgnoringCase(stem, inventorySuffix))
            tool.toolInvPath = NativeJoin(folder, entry.name);
        else if (EndsWithIgnoringCase(stem, windowSuffix))
            tool.toolWindowPath = NativeJoin(folder, entry.name);
    }
    return tool;
}

}  // namespace

std::vector<std::string> ExplodeString(const std::string& delimiters, const std::string& text)
{
    std::vector<std::string> pieces;
    size_t pos = 0;
    for (;;) {
        size_t found = text.find_first_of(delimiters, pos);
        // The rest after the last delimiter is pushed even when empty: ",a,,b" with "," gives
        // {"a", "b"}, and "a," gives {"a", ""}.
        if (found == std::string::npos) {
            pieces.push_back(text.substr(pos));
            return pieces;
        }
        if (found > pos)
            pieces.push_back(text.substr(pos, found - pos));
        // Adjacent delimiters make found equal pos on the next round, so they add no piece.
        pos = found + 1;
    }
}

std::vector<std::string> SplitAtAnyDelimiter(const std::string& text,
                                             const std::vector<std::string>& delimiters)
{
    static const char* const whiteSpace = " \t\n\v\f\r";
    std::vector<std::string> pieces;
    size_t first = text.find_first_not_of(whiteSpace);
    // Text of only white space, or no delimiters at all, gives no pieces, not even the text
    // itself.
    if (first == std::string::npos || delimiters.empty())
        return pieces;
    std::string trimmed = text.substr(first, text.find_last_not_of(whiteSpace) + 1 - first);

    size_t start = 0;
    for (;;) {
        size_t bestPos = std::string::npos;
        size_t bestLength = 0;
        for (const std::string& delimiter : delimiters) {
            if (delimiter.empty())
                continue;
            size_t pos = trimmed.find(delimiter, start);
            // An earlier position wins; at an equal position the longer delimiter does. A missing
            // delimiter never ties, so bestPos stays npos when none is found. "a..b" with "." and
            // ".." gives "a.." and "b".
            if (pos < bestPos || (pos == bestPos && pos != std::string::npos && delimiter.size() > bestLength)) {
                bestPos = pos;
                bestLength = delimiter.size();
            }
        }
        if (bestPos == std::string::npos)
            break;
        // Each search starts after the previous cut; an empty delimiter would match at start on
        // every round, which is why it is skipped above.
        size_t end = bestPos + bestLength;
        pieces.push_back(trimmed.substr(start, end - start));
        start = end;
    }
    if (start < trimmed.size())
        pieces.push_back(trimmed.substr(start));
    return pieces;
}

std::string ExtractFileExtention(const std::string& path)
{
    std::string fileName = FileNameOf(path);
    // Only the file name is searched: "dir.v2/readme" gives "", as its dot lies in the folder
    // part.
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return fileName.substr(dot + 1);
}

std::string ExtractFileName(const std::string& path)
{
    return StemOf(FileNameOf(path));
}

std::string ExtractFilePath(const std::string& path)
{
    size_t end = FileNameStart(path);
    size_t root = RootLength(path);
    // Separators before the name are dropped, but not into the root: "a//b" gives "a", "/a" gives
    // "/", "C:\x" gives "C:\".
    while (end > root && IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

bool IsFileExists(const std::string& path)
{
    return host::Exists(path);
}

std::string LowerCaseAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), ToLowerAscii);
    return text;
}

std::string NormalizePath(const std::string& path)
{
    return LowerCaseAscii(NativeForm(path));
}

std::vector<std::string> ParseDirectory(const std::string& folder)
{
    std::vector<std::string> files;
    std::vector<host::DirectoryEntry> entries;
    // A missing or unreadable folder gives an empty list rather than an error.
    if (!IsFileExists(folder) || !host::ListDirectory(folder, entries))
        return files;
    for (const host::DirectoryEntry& entry : entries) {
        if (entry.type == host::DirectoryEntry::Type::File)
            files.push_back(NativeJoin(folder, entry.name));
    }
    return files;
}

const std::vector<SToolInfo>& ParseToolsDirectory(const std::string& folder,
                                                  const std::string& inventorySuffix,
                                                  const std::string& windowSuffix)
{
    // Scripts ask for the same folder many times; scan each one once.
    static std::map<std::string, std::vector<SToolInfo>> toolsCache;
    auto cached = toolsCache.find(folder);
    // The key is the folder text as given, so "Tools" and "tools\" are scanned and cached apart.
    if (cached != toolsCache.end())
        return cached->second;

    std::vector<SToolInfo> tools;
    for (const host::DirectoryEntry& entry : ListOrThrow(folder)) {
        if (entry.type != host::DirectoryEntry::Type::Directory)
            continue;
        SToolInfo tool = ScanToolFolder(NativeJoin(folder, entry.name), inventorySuffix, windowSuffix);
        if (tool.toolInvPath.empty() || tool.toolWindowPath.empty())
            continue;
        // A sub-folder "hammer.v1" gives the tool name "hammer".
        tool.toolName = StemOf(entry.name);
        tools.push_back(tool);
    }
    // Reached only when every listing succeeded, so a throw above caches nothing; the reference
    // stays valid because map entries never move.
    return toolsCache.emplace(folder, std::move(tools)).first->second;
}

const std::vector<SToolInfo>& ParseToolsDirectory(const std::string& folder)
{
    return ParseToolsDirectory(folder, TOOL_INVENTORY_ICON_STEM, TOOL_WINDOW_ICON_STEM);
}

}  // namespace Norvane
