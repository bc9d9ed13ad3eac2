#include "host/AudioOggChecksum.h"

#include <array>
#include <vector>

namespace host {

namespace {

constexpr std::uint32_t kOggPolynomial = 0x04c11db7u;

// The sum of each byte on its own: byte * x^32 modulo the polynomial.
const std::array<std::uint32_t, 256>& OggByteSums()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ kOggPolynomial : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

std::uint32_t OggSumStep(const std::array<std::uint32_t, 256>& byteSums, std::uint32_t sum, unsigned char byte)
{
    return (sum << 8) ^ byteSums[((sum >> 24) ^ byte) & 0xff];
}

// x^(8n) modulo the polynomial for n up to the largest page: what a sum
// turns into when n bytes follow the ones it covers.
const std::vector<std::uint32_t>& OggByteShifts()
{
    static const std::vector<std::uint32_t> shifts = [] {
        std::vector<std::uint32_t> s(kOggLargestPage + 1);
        s[0] = 1;
        for (std::size_t n = 1; n < s.size(); ++n)
            s[n] = OggSumStep(OggByteSums(), s[n - 1], 0);
        return s;
    }();
    return shifts;
}

// a * b modulo the polynomial.
std::uint32_t OggMultiply(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t product = 0;
    for (int bit = 31; bit >= 0; --bit) {
        product = (product & 0x80000000u) ? (product << 1) ^ kOggPolynomial : product << 1;
        if ((b >> bit) & 1u)
            product ^= a;
    }
    return product;
}

// The sum of some bytes followed by `count` zeros.
std::uint32_t OggSumShifted(std::uint32_t sum, std::size_t count)
{
    return OggMultiply(sum, OggByteShifts()[count]);
}

}  // namespace

void OggRunningSums(const unsigned char* bytes, std::size_t count, std::uint32_t* sums)
{
    const std::array<std::uint32_t, 256>& byteSums = OggByteSums();
    for (std::size_t i = 0; i < count; ++i)
        sums[i + 1] = OggSumStep(byteSums, sums[i], bytes[i]);
}

std::uint32_t OggRangeChecksum(std::uint32_t sumAtA, std::uint32_t sumAtB, std::size_t length)
{
    return sumAtB ^ OggSumShifted(sumAtA, length);
}

std::uint32_t OggPageChecksum(std::uint32_t rangeChecksum, const unsigned char* stored, std::size_t length)
{
    constexpr std::size_t kStoredEnd = 26;
    std::uint32_t storedSums[5] = {0};
    OggRunningSums(stored, 4, storedSums);
    return rangeChecksum ^ OggSumShifted(storedSums[4], length - kStoredEnd);
}

}  // namespace host
