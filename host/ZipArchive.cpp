#include "host/ZipArchive.h"

#include <algorithm>
#include <cctype>
#include <new>

#include <unzip.h>
#include <zlib.h>

#include "host/ByteOrder.h"
#include "host/FileSystem.h"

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

// Calls visit(name, info) for each entry in order until it returns true;
// stops early at an entry whose header does not read. Names too long for
// the buffer are passed over.
template <class Visit>
void ScanEntries(unzFile zip, Visit&& visit)
{
    char entryName[1024];
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) != UNZ_OK)
            return;
        if (info.size_filename < sizeof entryName && visit(std::string(entryName), info))
            return;
    }
}

// An entry's sizes must fit in the archive and agree with its method, so that
// a forged header cannot ask for a huge block.
bool PlausibleSizes(const unz_file_info64& info, std::uint64_t archiveSize)
{
    if (info.uncompressed_size > kMaxZipEntrySize || info.compressed_size > archiveSize)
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

// The traditional zip encryption: three keys stirred by every plain byte.
class TraditionalCipher
{
public:
    explicit TraditionalCipher(const std::string& password)
    {
        for (char c : password)
            Update(static_cast<std::uint8_t>(c));
    }
    void Decrypt(std::uint8_t* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t t = (keys_[2] | 2) & 0xFFFF;
            data[i] ^= static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
            Update(data[i]);
        }
    }

private:
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t byte)
    {
        static const z_crc_t* table = get_crc_table();
        return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    void Update(std::uint8_t byte)
    {
        keys_[0] = Crc(keys_[0], byte);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
    }

    std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Takes the 12-byte encryption header off `raw` and decrypts the rest in
// place; false when the header's check byte shows a wrong password.
bool Decrypt(std::vector<std::uint8_t>& raw, const unz_file_info64& info, const std::string& password)
{
    TraditionalCipher cipher(password);
    cipher.Decrypt(raw.data(), raw.size());
    // The last header byte repeats the CRC's top byte, or the time's high
    // byte when the sizes follow the data.
    const std::uint8_t check = (info.flag & 8) ? (info.dosDate >> 8) & 0xFF : (info.crc >> 24) & 0xFF;
    if (raw[11] != check)
        return false;
    raw.erase(raw.begin(), raw.begin() + 12);
    return true;
}

// Takes the sizes that the central directory leaves to the entry's zip64
// extra field (those written as 0xFFFFFFFF) from that field. The system's
// minizip compares these markers with a 64-bit -1 and so never takes them.
void ApplyZip64Sizes(unz_file_info64& info, const std::vector<std::uint8_t>& extra)
{
    const std::uint64_t marker = 0xFFFFFFFFu;
    std::size_t at = 0;
    while (extra.size() - at >= 4) {
        const std::uint64_t id = ReadLittleEndian(&extra[at], 2);
        const std::size_t length = static_cast<std::size_t>(ReadLittleEndian(&extra[at + 2], 2));
        at += 4;
        if (length > extra.size() - at)
            return;
        if (id == 0x0001) {
            // The values present are those marked, in this order.
            std::size_t field = at;
            const std::size_t end = at + length;
            for (ZPOS64_T* size : {&info.uncompressed_size, &info.compressed_size}) {
                if (*size != marker)
                    continue;
                if (end - field < 8)
                    return;
                *size = ReadLittleEndian(&extra[field], 8);
                field += 8;
            }
            return;
        }
        at += length;
    }
}

bool Inflate(const std::vector<std::uint8_t>& packed, std::vector<std::uint8_t>& out)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    // An empty entry still has its final block to inflate, and zlib refuses
    // a null output even when nothing is to be written there.
    Bytef none = 0;
    stream.next_out = out.empty() ? &none : out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool ok = result == Z_STREAM_END && stream.total_out == out.size();
    inflateEnd(&stream);
    return ok;
}

// Reads the entry's stored bytes and undoes encryption and compression here,
// since the system's minizip is built without decryption.
bool ReadCurrentEntry(unzFile zip, const unz_file_info64& info, std::uint64_t archiveSize,
                      const std::string& password, std::vector<std::uint8_t>& out)
{
    const bool encrypted = info.flag & 1;
    if (!PlausibleSizes(info, archiveSize) || (encrypted && password.empty()))
        return false;
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK)
        return false;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(info.compressed_size));
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < raw.size()) {
        const std::size_t chunk = std::min<std::size_t>(raw.size() - done, 1u << 20);
        const int n = unzReadCurrentFile(zip, raw.data() + done, static_cast<unsigned>(chunk));
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    unzCloseCurrentFile(zip);
    if (!ok || (encrypted && !Decrypt(raw, info, password)))
        return false;
    if (info.compression_method == 0) {
        out = std::move(raw);
    } else {
        out.resize(static_cast<std::size_t>(info.uncompressed_size));
        if (!Inflate(raw, out))
            return false;
    }
    return crc32(0, out.data(), static_cast<uInt>(out.size())) == info.crc;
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
    std::uint64_t archiveSize = 0;
    if (!zip || !GetFileSize(path, archiveSize))
        return ZipReadResult::NoArchive;
    ZipReadResult result = ZipReadResult::NotFound;
    ScanEntries(zip, [&](const std::string& entryName, unz_file_info64 info) {
        if (!SameEntryName(entryName, name))
            return false;
        result = ZipReadResult::Failed;
        std::vector<std::uint8_t> extra(info.size_file_extra);
        if (!extra.empty() &&
            unzGetCurrentFileInfo64(zip, nullptr, nullptr, 0, extra.data(), extra.size(), nullptr, 0) != UNZ_OK)
            return true;
        ApplyZip64Sizes(info, extra);
        bool ok = false;
        try {
            ok = ReadCurrentEntry(zip, info, archiveSize, password, out);
        } catch (const std::bad_alloc&) {
        }
        if (ok)
            result = ZipReadResult::Read;
        else
            out.clear();
        return true;
    });
    return result;
}

std::string ZipEntryKey(const std::string& name)
{
    std::string key(name);
    for (char& c : key)
        c = Fold(c);
    return key;
}

bool ListZipEntries(const std::string& path, std::vector<std::string>& keys)
{
    keys.clear();
    OpenArchive archive(path);
    unzFile zip = archive.get();
    if (!zip)
        return false;
    ScanEntries(zip, [&](const std::string& entryName, const unz_file_info64&) {
        keys.push_back(ZipEntryKey(entryName));
        return false;
    });
    return true;
}

} // namespace host
