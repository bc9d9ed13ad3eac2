#pragma once
// The usable pages of an Ogg file, found in one forward pass: whole pages
// whose checksums hold, of streams whose first page is in the file, up to
// their last page. Whatever else the file holds (junk after its end or
// between its parts, a damaged page, a stray page of a stream it never
// begins) is left out, so the decoder reads clean pages one after another
// and never searches junk for them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class OggPageMap {
public:
    // The usable bytes together, as the decoder reads them.
    std::int64_t Size() const { return runs_.empty() ? 0 : runs_.back().mappedStart + runs_.back().length; }

    // Up to count of the usable bytes from `at` on, from fd; fewer only at
    // their end or on a read error.
    std::size_t Read(int fd, std::int64_t at, void* out, std::size_t count) const;

    // Adds the page at fileStart, after those added before it.
    void Add(std::int64_t fileStart, std::int64_t length);

private:
    // Pages that follow one another in the file.
    struct Run {
        std::int64_t fileStart;
        std::int64_t mappedStart;
        std::int64_t length;
    };
    std::vector<Run> runs_;
};

// Maps the first fileSize bytes of fd. Each byte is read once and run
// through the page checksum at most once, however many false page starts
// the file holds. Empty when there is no usable page or a read fails.
OggPageMap MapOggPages(int fd, std::int64_t fileSize);

// Bytes this process has run through the page checksum so far: the map's
// work, which tests bound.
std::uint64_t OggChecksumBytesSoFar();

}  // namespace host
