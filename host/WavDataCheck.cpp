#include "host/WavDataCheck.h"

#include <cstdint>
#include <cstring>

#include <unistd.h>


#include "host/ByteOrder.h"
#include "host/FileSystem.h"

namespace host {

namespace {

// Exactly count bytes at offset; false when the file holds fewer.
bool WavReadAt(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    return ReadAt(fd, offset, out, count) == count;
}

std::string DataChunkDamage(int fd, std::uint64_t fileSize)
{
    std::uint8_t header[12];
    if (!WavReadAt(fd, 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return std::string();
    // Chunks follow one another: an id, a 32-bit size and the contents,
    // padded to an even length.
    std::uint64_t at = sizeof header;
    while (at + 8 <= fileSize) {
        std::uint8_t chunk[8];
        if (!WavReadAt(fd, at, chunk, sizeof chunk))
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

}  // namespace

std::string WavDataDamage(const std::string& nativePath)
{
    ReadProblem problem = ReadProblem::None;
    std::uint64_t fileSize = 0;
    const int fd = OpenFileToRead(nativePath, problem, &fileSize);
    if (fd < 0)
        return std::string();
    const std::string damage = DataChunkDamage(fd, fileSize);
    ::close(fd);
    return damage;
}

}  // namespace host
