#include "host/ZipArchive.h"

#include <algorithm>
#include <cctype>
#include <new>

#include <unzip.h>

namespace host {
namespace {

class OpenArchive
{
public:
    explicit OpenArchive(const std::string& path) : zip_(unzOpen64(path.c_str())) {}
    ~OpenArchive()
    {
        if (zip_)
            unzClose(zip_);
    }
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;
    unzFile get() const { return zip_; }

private:
    unzFile zip_;
};

char Fold(char c)
{
    return c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool SameEntryName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

// An entry's sizes must agree with its method, so that a forged header cannot
// ask for a huge block.
bool PlausibleSizes(const unz_file_info64& info)
{
    if (info.uncompressed_size > kMaxZipEntrySize)
        return false;
    const std::uint64_t header = (info.flag & 1) ? 12 : 0;  // encryption header
    if (info.compressed_size < header)
        return false;
    const std::uint64_t data = info.compressed_size - header;
    if (info.compression_method == 0)
        return info.uncompressed_size == data;
    if (info.compression_method == Z_DEFLATED)
        return info.uncompressed_size <= data * 1032 + 64;  // deflate's best ratio
    return false;
}

bool ReadCurrentEntry(unzFile zip, const unz_file_info64& info, const std::string& password,
                      std::vector<std::uint8_t>& out)
{
    if (!PlausibleSizes(info))
        return false;
    const bool encrypted = info.flag & 1;
    if (encrypted && password.empty())
        return false;
    if (unzOpenCurrentFilePassword(zip, encrypted ? password.c_str() : nullptr) != UNZ_OK)
        return false;
    bool ok = true;
    try {
        out.resize(static_cast<std::size_t>(info.uncompressed_size));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::size_t done = 0;
    while (ok && done < out.size()) {
        const std::size_t chunk = std::min<std::size_t>(out.size() - done, 1u << 20);
        const int n = unzReadCurrentFile(zip, out.data() + done, static_cast<unsigned>(chunk));
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // Closing checks the CRC, which also catches a wrong password.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
    if (!ok)
        out.clear();
    return ok;
}

} // namespace

bool CanOpenZip(const std::string& path)
{
    return OpenArchive(path).get() != nullptr;
}

ZipReadResult ReadZipEntry(const std::string& path, const std::string& name, const std::string& password,
                           std::vector<std::uint8_t>& out)
{
    out.clear();
    OpenArchive archive(path);
    unzFile zip = archive.get();
    if (!zip)
        return ZipReadResult::NoArchive;
    char entryName[1024];
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) != UNZ_OK)
            return ZipReadResult::NotFound;
        if (info.size_filename >= sizeof entryName || !SameEntryName(entryName, name))
            continue;
        return ReadCurrentEntry(zip, info, password, out) ? ZipReadResult::Read : ZipReadResult::Failed;
    }
    return ZipReadResult::NotFound;
}

} // namespace host
