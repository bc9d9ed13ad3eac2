#include "host/AudioOggPageMap.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

#include "host/AudioOggChecksum.h"
#include "host/FileSystem.h"

namespace host {

namespace {

constexpr std::int64_t kOggHeaderBytes = 27;
constexpr std::int64_t kOggReadChunk = std::int64_t{1} << 20;

std::atomic<std::uint64_t> gOggChecksumBytes{0};

// The file's bytes from the scan's position on, read once each as the
// scan moves forward, with running checksum sums over the bytes that page
// candidates cover.
class OggScanWindow {
public:
    OggScanWindow(int fd, std::int64_t fileSize) : fd_(fd), fileSize_(fileSize) {}

    std::int64_t FileSize() const { return fileSize_; }
    std::int64_t End() const { return start_ + static_cast<std::int64_t>(bytes_.size()); }
    bool Failed() const { return failed_; }
    const unsigned char* At(std::int64_t offset) const { return bytes_.data() + (offset - start_); }

    // Holds the bytes [from, to) after it (from at most End(), to at most
    // the file's size), dropping those before from; false when a read fails.
    bool Hold(std::int64_t from, std::int64_t to)
    {
        if (to <= End())
            return true;
        const std::size_t dropped = static_cast<std::size_t>(from - start_);
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(dropped));
        sums_.erase(sums_.begin(), sums_.begin() + static_cast<std::ptrdiff_t>(std::min(dropped, sums_.size())));
        start_ = from;
        const std::int64_t oldEnd = End();
        const std::int64_t newEnd = std::min(fileSize_, std::max(to, from + kOggReadChunk));
        const std::size_t wanted = static_cast<std::size_t>(newEnd - oldEnd);
        bytes_.resize(bytes_.size() + wanted);
        sums_.resize(bytes_.size() + 1);
        if (ReadAt(fd_, static_cast<std::uint64_t>(oldEnd), bytes_.data() + (oldEnd - start_), wanted) != wanted)
            failed_ = true;
        return !failed_;
    }

    // The checksum of the held bytes [a, b), from sums that each byte
    // enters once: candidates are tried in the file's order.
    std::uint32_t RangeChecksum(std::int64_t a, std::int64_t b)
    {
        if (a < sumsFrom_ || a > sumsTo_) {
            sumsFrom_ = sumsTo_ = a;
            sums_[static_cast<std::size_t>(a - start_)] = 0;
        }
        if (b > sumsTo_) {
            OggRunningSums(At(sumsTo_), static_cast<std::size_t>(b - sumsTo_),
                           &sums_[static_cast<std::size_t>(sumsTo_ - start_)]);
            gOggChecksumBytes.fetch_add(static_cast<std::uint64_t>(b - sumsTo_), std::memory_order_relaxed);
            sumsTo_ = b;
        }
        return OggRangeChecksum(sums_[static_cast<std::size_t>(a - start_)], sums_[static_cast<std::size_t>(b - start_)],
                                static_cast<std::size_t>(b - a));
    }

private:
    int fd_;
    std::int64_t fileSize_;
    std::int64_t start_ = 0;
    std::vector<unsigned char> bytes_;  // the file's bytes [start_, End())
    // sums_[i]: the running sum over [sumsFrom_, start_ + i), for start_ + i
    // in [sumsFrom_, sumsTo_].
    std::vector<std::uint32_t> sums_;
    std::int64_t sumsFrom_ = -1;
    std::int64_t sumsTo_ = -1;
    bool failed_ = false;
};

// The length of the page at `at` when a whole page lies there whose
// checksum holds; 0 otherwise.
std::int64_t WholeOggPageLength(OggScanWindow& window, std::int64_t at)
{
    const unsigned char* header = window.At(at);
    if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0)
        return 0;
    const std::int64_t headerBytes = kOggHeaderBytes + header[26];
    if (at + headerBytes > window.FileSize() || !window.Hold(at, at + headerBytes))
        return 0;
    header = window.At(at);
    std::int64_t length = headerBytes;
    for (std::int64_t i = kOggHeaderBytes; i < headerBytes; ++i)
        length += header[i];
    if (at + length > window.FileSize() || !window.Hold(at, at + length))
        return 0;
    header = window.At(at);
    const std::uint32_t stored = header[22] | header[23] << 8 | header[24] << 16 | std::uint32_t{header[25]} << 24;
    const std::uint32_t sum = window.RangeChecksum(at, at + length);
    return OggPageChecksum(sum, header + 22, static_cast<std::size_t>(length)) == stored ? length : 0;
}

// Whether the decoder can use the page: its stream begins with it, or
// began before it and has not ended. Keeps track of the streams.
bool IsUsableOggPage(const unsigned char* bytes, std::int64_t length, std::set<int>& openStreams)
{
    ogg_page page{};
    page.header = const_cast<unsigned char*>(bytes);
    page.header_len = static_cast<long>(kOggHeaderBytes + bytes[26]);
    page.body = page.header + page.header_len;
    page.body_len = static_cast<long>(length) - page.header_len;
    const int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page))
        openStreams.insert(serial);
    else if (openStreams.count(serial) == 0)
        return false;
    if (ogg_page_eos(&page))
        openStreams.erase(serial);
    return true;
}

}  // namespace

std::size_t OggPageMap::Read(int fd, std::int64_t at, void* out, std::size_t count) const
{
    auto run = std::upper_bound(runs_.begin(), runs_.end(), at,
                                [](std::int64_t offset, const Run& r) { return offset < r.mappedStart; });
    if (at < 0 || run == runs_.begin())
        return 0;
    --run;
    std::size_t done = 0;
    while (done < count && run != runs_.end()) {
        const std::int64_t into = at + static_cast<std::int64_t>(done) - run->mappedStart;
        if (into >= run->length) {
            ++run;
            continue;
        }
        const std::size_t wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(count - done), run->length - into));
        const std::size_t read =
            ReadAt(fd, static_cast<std::uint64_t>(run->fileStart + into), static_cast<char*>(out) + done, wanted);
        done += read;
        if (read < wanted)
            break;
    }
    return done;
}

void OggPageMap::Add(std::int64_t fileStart, std::int64_t length)
{
    if (!runs_.empty() && runs_.back().fileStart + runs_.back().length == fileStart)
        runs_.back().length += length;
    else
        runs_.push_back(Run{fileStart, Size(), length});
}

OggPageMap MapOggPages(int fd, std::int64_t fileSize)
{
    OggScanWindow window(fd, fileSize);
    OggPageMap map;
    std::set<int> openStreams;
    std::int64_t at = 0;
    while (at + kOggHeaderBytes <= fileSize && window.Hold(at, at + kOggHeaderBytes) && !window.Failed()) {
        if (const std::int64_t length = WholeOggPageLength(window, at)) {
            if (IsUsableOggPage(window.At(at), length, openStreams))
                map.Add(at, length);
            at += length;
            continue;
        }
        // The next capture pattern's first letter among the bytes held.
        const std::int64_t end = window.End();
        const void* next = at + 1 < end ? std::memchr(window.At(at + 1), 'O', static_cast<std::size_t>(end - at - 1))
                                        : nullptr;
        at = next != nullptr ? at + 1 + (static_cast<const unsigned char*>(next) - window.At(at + 1)) : end;
    }
    return window.Failed() ? OggPageMap() : map;
}

std::uint64_t OggChecksumBytesSoFar()
{
    return gOggChecksumBytes.load(std::memory_order_relaxed);
}

}  // namespace host
