#include "host/WavDataCheck.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "host/ByteOrder.h"

namespace host {

std::string WavDataDamage(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    std::uint8_t header[12];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return std::string();
    in.seekg(0, std::ios::end);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
    // Chunks follow one another: an id, a 32-bit size and the contents,
    // padded to an even length.
    std::uint64_t at = sizeof header;
    while (at + 8 <= fileSize) {
        std::uint8_t chunk[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk))
            return std::string();
        const std::uint64_t size = ReadLittleEndian(chunk + 4, 4);
        const std::uint64_t held = fileSize - at - 8;
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (size <= held)
                return std::string();
            return "the data chunk declares " + std::to_string(size) + " bytes but the file holds " +
                   std::to_string(held) + " after it; what is there is played";
        }
        at += 8 + size + (size & 1);
    }
    return std::string();
}

}  // namespace host
