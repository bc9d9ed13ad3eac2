#pragma once
// Writes zip archives for tests: stored or deflated entries, each optionally
// encrypted with the traditional zip password. The entries are compressed and
// encrypted here and written raw, since the system's minizip cannot encrypt.

#include <cstdint>
#include <string>
#include <vector>

#include <zip.h>
#include <zlib.h>

struct ZipEntrySpec {
    std::string name;
    std::string contents;
    std::string password;  // empty: not encrypted
    bool deflate = true;
};

namespace zip_maker {

inline std::string Deflate(const std::string& text)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Traditional zip encryption of `data` behind its 12-byte header, whose last
// byte is the top byte of the plain data's CRC.
inline std::string Encrypt(const std::string& data, const std::string& password, std::uint32_t crc)
{
    std::uint32_t keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
    const z_crc_t* table = get_crc_table();
    auto update = [&](std::uint8_t b) {
        keys[0] = table[(keys[0] ^ b) & 0xFF] ^ (keys[0] >> 8);
        keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
        keys[2] = table[(keys[2] ^ (keys[1] >> 24)) & 0xFF] ^ (keys[2] >> 8);
    };
    for (char c : password)
        update(static_cast<std::uint8_t>(c));
    std::string plain = "0123456789A" + std::string(1, static_cast<char>(crc >> 24)) + data;
    for (char& c : plain) {
        const std::uint32_t t = (keys[2] | 2) & 0xFFFF;
        const std::uint8_t p = static_cast<std::uint8_t>(c);
        c = static_cast<char>(p ^ static_cast<std::uint8_t>((t * (t ^ 1)) >> 8));
        update(p);
    }
    return plain;
}

} // namespace zip_maker

// False when the archive could not be written.
inline bool MakeZip(const std::string& path, const std::vector<ZipEntrySpec>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const ZipEntrySpec& e : entries) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.contents.data()), static_cast<uInt>(e.contents.size())));
        std::string data = e.deflate ? zip_maker::Deflate(e.contents) : e.contents;
        if (!e.password.empty())
            data = zip_maker::Encrypt(data, e.password, crc);
        zip_fileinfo info{};
        ok = ok &&
             zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     e.deflate ? Z_DEFLATED : 0, Z_BEST_COMPRESSION, 1, -MAX_WBITS, 8,
                                     Z_DEFAULT_STRATEGY, nullptr, 0, 0, e.password.empty() ? 0 : 1, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK &&
             zipCloseFileInZipRaw64(zip, e.contents.size(), crc) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}
