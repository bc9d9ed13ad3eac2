#include "host/AudioOggEnd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "host/FileSystem.h"

namespace host {

namespace {

constexpr std::size_t kOggHeaderBytes = 27;
// A header with 255 segments of 255 bytes each.
constexpr std::size_t kOggLargestPage = kOggHeaderBytes + 255 + 255 * 255;
constexpr std::size_t kOggScanChunk = std::size_t{1} << 18;

// The page checksum: polynomial 0x04c11db7, most significant bit first,
// starting from 0.
const std::array<std::uint32_t, 256>& OggCrcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

// The length of the page at `page` when it is a whole page within `size`
// bytes and its checksum holds; 0 otherwise.
std::size_t WholeOggPageLength(const unsigned char* page, std::size_t size)
{
    if (size < kOggHeaderBytes || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
        return 0;
    const std::size_t segments = page[26];
    if (size < kOggHeaderBytes + segments)
        return 0;
    std::size_t length = kOggHeaderBytes + segments;
    for (std::size_t i = 0; i < segments; ++i)
        length += page[kOggHeaderBytes + i];
    if (length > size)
        return 0;
    const std::uint32_t stored = page[22] | page[23] << 8 | page[24] << 16 | std::uint32_t{page[25]} << 24;
    const std::array<std::uint32_t, 256>& table = OggCrcTable();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char byte = (i >= 22 && i < 26) ? 0 : page[i];  // the checksum counts itself as zeros
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc == stored ? length : 0;
}

}  // namespace

std::int64_t FindOggDataEnd(int fd, std::int64_t fileSize)
{
    // window holds the file's bytes [windowStart, windowStart + window.size()):
    // the chunk being searched and the largest page's worth after it, so a
    // page that starts in the chunk lies in the window whole.
    std::vector<unsigned char> window;
    std::vector<unsigned char> next;
    std::int64_t windowStart = fileSize;
    while (windowStart > 0) {
        const std::int64_t chunkStart = windowStart > static_cast<std::int64_t>(kOggScanChunk)
                                            ? windowStart - static_cast<std::int64_t>(kOggScanChunk)
                                            : 0;
        const std::size_t chunk = static_cast<std::size_t>(windowStart - chunkStart);
        const std::size_t kept = std::min(window.size(), kOggLargestPage);
        next.resize(chunk + kept);
        if (ReadAt(fd, static_cast<std::uint64_t>(chunkStart), next.data(), chunk) != chunk)
            return 0;
        if (kept > 0)
            std::memcpy(next.data() + chunk, window.data(), kept);
        window.swap(next);
        windowStart = chunkStart;
        // Candidates from the chunk's end backward: the first whole page
        // found is the last one.
        for (std::size_t end = chunk; end > 0;) {
            const void* capture = ::memrchr(window.data(), 'O', end);
            if (capture == nullptr)
                break;
            const std::size_t at = static_cast<std::size_t>(static_cast<const unsigned char*>(capture) - window.data());
            if (const std::size_t length = WholeOggPageLength(window.data() + at, window.size() - at))
                return chunkStart + static_cast<std::int64_t>(at + length);
            end = at;
        }
    }
    return 0;
}

}  // namespace host
