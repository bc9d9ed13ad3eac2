#pragma once
// Reading whole entries of zip archives (stored or deflated, optionally with
// the traditional zip password) through minizip.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// True when the file at the native path opens as a zip archive.
bool CanOpenZip(const std::string& path);

enum class ZipReadResult
{
    Read,      // the entry was found and read whole into `out`
    NotFound,  // the archive opened but holds no such entry
    NoArchive, // the archive did not open
    Failed,    // the entry was found but could not be read (corrupt, wrong password)
};

// Looks for the first entry whose name equals `name` ignoring ASCII letter
// case and the direction of slashes, and reads it. `password` is used for
// encrypted entries only (empty for none).
ZipReadResult ReadZipEntry(const std::string& path, const std::string& name, const std::string& password,
                           std::vector<std::uint8_t>& out);

// The form of an entry name in which ReadZipEntry compares names: upper
// case, with back slashes.
std::string ZipEntryKey(const std::string& name);

// The keys (see ZipEntryKey) of the entries ReadZipEntry can find, in the
// archive's order; false when the archive does not open.
bool ListZipEntries(const std::string& path, std::vector<std::string>& keys);

// Entries larger than this are refused.
constexpr std::uint64_t kMaxZipEntrySize = 1ull << 30;

} // namespace host
