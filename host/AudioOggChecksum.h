#pragma once
// The Ogg page checksum (CRC-32, polynomial 0x04c11db7, most significant
// bit first, starting from 0) of any page-sized byte range, from running
// sums taken once over the bytes. A scan that tries a page at every
// capture pattern it meets then runs each byte through the checksum at
// most once, however many of the candidates overlap.

#include <cstddef>
#include <cstdint>

namespace host {

// Bytes [0, 27 + 255 + 255 * 255): a header of 255 segments of 255 bytes.
constexpr std::size_t kOggLargestPage = 27 + 255 + 255 * 255;

// Running sums over `count` bytes: sums[i + 1] covers what sums[i] covers
// and bytes[i]. sums[0] is given (0 at the start of the sums).
void OggRunningSums(const unsigned char* bytes, std::size_t count, std::uint32_t* sums);

// The checksum of the bytes [a, b) from the running sums at a and at b,
// both taken from one start at or before a; b - a at most kOggLargestPage.
std::uint32_t OggRangeChecksum(std::uint32_t sumAtA, std::uint32_t sumAtB, std::size_t length);

// The checksum a page of `length` bytes must carry: that of its bytes
// (rangeChecksum) with its own stored checksum, at bytes 22 to 25, counted
// as zeros.
std::uint32_t OggPageChecksum(std::uint32_t rangeChecksum, const unsigned char* stored, std::size_t length);

}  // namespace host
