// Files loaded whole into memory, from attached zip packs (newest first) or
// from disk relative to the program folder; paths made absolute; folder
// enumeration by wildcard.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "host/DamageReport.h"
#include "host/FileSystem.h"
#include "host/ZipArchive.h"
#include "platform/PAL_Impl.h"

namespace {

// A name counts as absolute when it starts with either slash, or when its second character is a
// colon, as in "C:x". The first character is tested for the terminator before the second is read,
// so "" is relative. name must not be null.
bool IsAbsolute(const char* name)
{
    return name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':');
}

std::string UpperCase(std::string text)
{
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Wildcard match of a whole name, ignoring letter case: "*" matches any run
// of characters, "?" any one character, and a final ".*" also a name without
// an extension, as "*.*" matches every name.
bool MatchesWildcard(const char* pattern, const char* name)
{
    // star points just past the last "*" seen, and resume is where the name last restarted from.
    // Together they let a failed match retry with that star swallowing one more character.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = ++pattern;
            resume = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // Example: "*c" against "acbc" backtracks three times, at 'a', at "bc" and at 'b',
            // before the final 'c' lines up and the name runs out with the pattern used up.
            pattern = star;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Once the name is used up, only trailing stars may remain, plus one ".*" with stars after it.
    // So "*.*" accepts "readme": the backtracking leaves ".*", which this step consumes.
    while (*pattern == '*')
        ++pattern;
    if (*pattern == '.' && pattern[1] == '*')
        for (pattern += 2; *pattern == '*';)
            ++pattern;
    return !*pattern;
}

void Wipe(std::string& secret)
{
    // The characters are overwritten with zeros before the string is cleared, so the password's
    // bytes are not simply left behind in the buffer.
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

}  // namespace

std::string PAL_Impl::MakePath(const char* filename) const
{
    std::string path;
    // With no name the result is the program folder, an absolute name is kept as it is, and any
    // other name is appended to the program folder.
    if (!filename)
        path = programFolder_;
    else if (IsAbsolute(filename))
        path = filename;
    else
        path = programFolder_ + filename;
    // Forward slashes become backslashes, so "data/a.png" becomes the program folder followed by
    // "data\a.png".
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

char* PAL_Impl::Resource_MakePath(const char* filename)
{
    // The path is handed back through CopyToBuffer and the member resourcePath_.
    return CopyToBuffer(resourcePath_, MakePath(filename));
}

bool PAL_Impl::Resource_AttachPack(const char* filename, const char* password)
{
    // Packs are keyed by their upper-case absolute path, so "data.zip" and "DATA.ZIP" are one
    // pack, and attaching it a second time returns false.
    const std::string name = UpperCase(MakePath(filename));
    for (const ResourcePack& pack : packs_)
        if (pack.name == name)
            return false;
    std::vector<std::string> entries;
    // Only a file is handed to the zip reader: it would wait on a pipe.
    if (host::CheckFileToRead(name, UINT64_MAX) != host::ReadProblem::None ||
        !host::ListZipEntries(host::ResolvePath(name), entries))
        return false;
    // The pack goes to the front so reads and existence checks try the newest pack first. A null
    // password is kept as an empty string, and the listed entry names serve ResourceExists.
    packs_.push_front(ResourcePack{name, password ? password : "", {entries.begin(), entries.end()}});
    return true;
}

void PAL_Impl::Resource_RemovePack(const char* filename)
{
    const std::string name = UpperCase(MakePath(filename));
    // AttachPack refuses duplicates, so at most one pack matches; an unknown name is ignored.
    const auto it = std::find_if(packs_.begin(), packs_.end(), [&](const ResourcePack& p) { return p.name == name; });
    if (it == packs_.end())
        return;
    Wipe(it->password);
    packs_.erase(it);
}

void PAL_Impl::Resource_RemoveAllPacks()
{
    for (ResourcePack& pack : packs_)
        Wipe(pack.password);
    packs_.clear();
}

bool PAL_Impl::ReadResource(const char* filename, std::string& bytes, std::uint64_t bound, std::size_t limit,
                            std::uint64_t* size)
{
    // An empty name names no file (the program folder is no resource).
    if (!*filename)
        return false;
    // The lock covers the whole search and read, so packs_ does not change under it and reads run
    // one at a time.
    std::lock_guard<std::mutex> guard(resourceLock_);
    // Absolute names go to the disk only; relative names are tried in each attached pack, newest
    // first, before the disk.
    if (!IsAbsolute(filename)) {
        std::vector<uint8_t> zipped;
        for (const ResourcePack& pack : packs_) {
            // A pipe or a device in a pack's place is never handed to the zip
            // reader, which would wait on it: such a pack is skipped.
            const std::string packPath = host::ResolvePath(pack.name);
            if (host::CheckFileToRead(packPath, UINT64_MAX) != host::ReadProblem::None)
                continue;
            const host::ZipReadResult result = host::ReadZipEntry(packPath, filename, pack.password, zipped);
            // A broken match does not fall back to other packs or the disk.
            if (result == host::ZipReadResult::Failed) {
                host::ReportDamage(filename, "cannot be read from the pack " + pack.name +
                                                 ": its entry is damaged, too large or locked by another password");
                return false;
            }
            if (result == host::ZipReadResult::Read) {
                // Entries are read whole: their size is bounded by the pack's.
                if (size)
                    *size = zipped.size();
                // Example: a 10-byte entry read with limit 4 leaves 4 bytes in bytes and 10 in
                // *size.
                bytes.assign(zipped.begin(), zipped.begin() + std::min(zipped.size(), limit));
                return true;
            }
        }
    }
    // A limit of SIZE_MAX asks for the whole file, bounded by bound. Any other limit reads only
    // the file's first limit bytes while still giving its whole size.
    if (limit == SIZE_MAX) {
        const host::ReadProblem problem = host::ReadWholeFile(MakePath(filename), bound, bytes);
        host::ReportUnreadable(filename, problem, bound);
        if (problem != host::ReadProblem::None)
            return false;
        if (size)
            *size = bytes.size();
        return true;
    }
    std::uint64_t whole = 0;
    host::ReadProblem problem = host::ReadProblem::None;
    if (!host::ReadFileHead(MakePath(filename), limit, bytes, whole, &problem)) {
        host::ReportUnreadable(filename, problem, bound);
        return false;
    }
    if (size)
        *size = whole;
    return true;
}

bool PAL_Impl::ResourceExists(const char* filename)
{
    std::lock_guard<std::mutex> guard(resourceLock_);
    // Packs are checked against the entry keys listed at attach time, without opening the pack
    // file; the disk is checked when no pack lists the name.
    if (!IsAbsolute(filename) && !packs_.empty()) {
        const std::string key = host::ZipEntryKey(filename);
        for (const ResourcePack& pack : packs_)
            if (pack.entries.count(key))
                return true;
    }
    return host::Exists(MakePath(filename));
}

void* PAL_Impl::Resource_Load(const char* filename, uint32_t* size)
{
    if (!filename)
        return nullptr;
    std::string bytes;
    void* block = nullptr;
    // A size above UINT32_MAX is refused because it is handed back as 32 bits. An empty resource
    // still gets a one-byte block, so a non-null result means the load worked.
    if (ReadResource(filename, bytes) && bytes.size() <= UINT32_MAX)
        block = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!block) {
        // A failed read, a size too large and a failed allocation all end here, with one error
        // message and null.
        PostError(std::string("Can't load resource: ") + filename);
        return nullptr;
    }
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    if (size)
        *size = static_cast<uint32_t>(bytes.size());
    return block;
}

bool PAL_Impl::Resource_LoadHead(const char* filename, std::size_t limit, std::string& head, std::uint64_t& size)
{
    if (!filename)
        return false;
    // At most limit bytes go into head, the file is bounded by host::kResourceFileBound, and size
    // receives the full length, whether the file came from a pack or the disk.
    if (!ReadResource(filename, head, host::kResourceFileBound, limit, &size)) {
        PostError(std::string("Can't load resource: ") + filename);
        return false;
    }
    return true;
}

bool PAL_Impl::Resource_LoadWithin(const char* filename, std::uint64_t bound, std::string& bytes)
{
    // Cleared first so a failed call, including a null name, leaves bytes empty instead of holding
    // earlier content.
    bytes.clear();
    if (!filename)
        return false;
    if (!ReadResource(filename, bytes, bound)) {
        PostError(std::string("Can't load resource: ") + filename);
        return false;
    }
    return true;
}

void PAL_Impl::Resource_Free(void* res)
{
    // Blocks from Resource_Load come from std::malloc; std::free also accepts null.
    std::free(res);
}

// The entries of the folder of `wildcard` that match its last part.
void PAL_Impl::StartFileSearch(const char* wildcard)
{
    // Starting a search discards the results of any earlier one.
    CloseFileSearch();
    const std::string path = MakePath(wildcard);
    const size_t slash = path.find_last_of('\\');
    // The folder keeps its trailing backslash, and the rest is the pattern, as "C:\g\*.png" gives
    // folder "C:\g\" and pattern "*.png". With no backslash at all, "." is listed and the whole
    // path is the pattern.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<host::DirectoryEntry> entries;
    host::ListDirectory(folder, entries);
    // Every match is collected now, so later calls walk this list and do not see later changes to
    // the folder.
    for (host::DirectoryEntry& entry : entries)
        if (MatchesWildcard(pattern.c_str(), entry.name.c_str()))
            search_.push_back(std::move(entry));
}

char* PAL_Impl::NextSearchMatch(bool folders)
{
    while (searchNext_ < search_.size()) {
        const host::DirectoryEntry& entry = search_[searchNext_++];
        // Files and folders share one list and one position. Entries of the other kind are skipped
        // here and used up as well.
        if ((entry.type == host::DirectoryEntry::Type::Directory) == folders) {
            return CopyToBuffer(foundName_, entry.name);
        }
    }
    // After the last match the search is closed, so a further call without a wildcard returns null
    // until a new search starts.
    CloseFileSearch();
    return nullptr;
}

char* PAL_Impl::Resource_EnumFiles(const char* wildcard)
{
    // A null wildcard continues the current search; any other starts a new one.
    if (wildcard)
        StartFileSearch(wildcard);
    return NextSearchMatch(false);
}

char* PAL_Impl::Resource_EnumFolders(const char* wildcard)
{
    if (wildcard)
        StartFileSearch(wildcard);
    return NextSearchMatch(true);
}

void PAL_Impl::CloseFileSearch()
{
    search_.clear();
    searchNext_ = 0;
}
