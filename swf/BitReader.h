/*
 * Wraps a byte range with a cursor pos_ and a one-byte buffer for bit fields, which are read most
 * significant bit first. Byte and string reads, Skip and Seek drop any leftover bits through Align
 * first, so a bit field read after them starts on a fresh byte. Every read checks room through
 * Need and throws FormatError instead of reading past size_. Rect, matrix and color transform
 * records are bit-packed and end aligned to a byte.
 */
#pragma once
// Reads the file's little-endian integers, bit fields and common records
// from a bounded byte range. Reading past the end throws FormatError, so
// every length and count in a tag is checked against what is really there.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "swf/Types.h"

namespace swf {

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return pos_; }
    size_t Size() const { return size_; }
    size_t Remaining() const { return size_ - pos_; }
    const uint8_t* Current() const { return data_ + pos_; }

    // Drops the unread bits of the current byte, so the next bit field fetches a new byte.
    void Align() { bit_ = 0; }
    void Skip(size_t n)
    {
        Align();
        Need(n);
        pos_ += n;
    }
    void Seek(size_t pos)
    {
        Align();
        if (pos > size_)
            throw FormatError("seek past the end");
        pos_ = pos;
    }

    uint8_t U8()
    {
        Align();
        Need(1);
        return data_[pos_++];
    }
    uint16_t U16()
    {
        Align();
        Need(2);
        // Little-endian, so bytes 0x34 0x12 give 0x1234.
        const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    uint32_t U32()
    {
        Align();
        Need(4);
        const uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                           (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
                           (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }

    // Takes one bit at a time from cur_ and fetches a new byte when bit_ reaches zero; three bits
    // from 0xA0 (10100000) give 0b101, which is 5.
    uint32_t UB(unsigned bits)
    {
        if (bits > 32)
            throw FormatError("bit field too wide");
        uint32_t v = 0;
        for (unsigned i = 0; i < bits; ++i) {
            if (bit_ == 0) {
                Need(1);
                cur_ = data_[pos_++];
                bit_ = 8;
            }
            --bit_;
            v = (v << 1) | ((cur_ >> bit_) & 1u);
        }
        return v;
    }
    int32_t SB(unsigned bits)
    {
        if (bits == 0)
            return 0;
        const uint32_t v = UB(bits);
        // Sign-extends when the top bit is set: three bits 0b101 become -3. At 32 bits the cast
        // alone gives the sign.
        if (bits < 32 && (v & (1u << (bits - 1))))
            return static_cast<int32_t>(v | ~((1u << bits) - 1));
        return static_cast<int32_t>(v);
    }
    // Fixed point with 16 fraction bits, so 98304 reads as 1.5.
    double FB(unsigned bits) { return SB(bits) / 65536.0; }
    bool Flag() { return UB(1) != 0; }

    std::string String()
    {
        Align();
        size_t end = pos_;
        while (end < size_ && data_[end] != 0)
            ++end;
        // No zero byte before size_ means no terminator, and the cursor stays where it was.
        if (end >= size_)
            throw FormatError("unterminated string");
        std::string s(reinterpret_cast<const char*>(data_ + pos_), end - pos_);
        pos_ = end + 1;
        return s;
    }

    Rect ReadRect()
    {
        Align();
        // A 5-bit width, so at most 31 bits, shared by all four fields.
        const unsigned n = UB(5);
        Rect r;
        r.xMin = SB(n);
        r.xMax = SB(n);
        r.yMin = SB(n);
        r.yMax = SB(n);
        Align();
        return r;
    }
    Matrix ReadMatrix()
    {
        Align();
        Matrix m;
        // Scale terms, then rotate/skew terms, each pair only when flagged.
        const auto pair = [this](double& first, double& second) {
            if (!Flag())
                return;
            const unsigned n = UB(5);
            first = FB(n);
            second = FB(n);
        };
        pair(m.a, m.d);
        pair(m.b, m.c);
        // The translation is always present, unlike the two flagged pairs.
        const unsigned n = UB(5);
        m.tx = SB(n);
        m.ty = SB(n);
        Align();
        return m;
    }
    ColorTransform ReadColorTransform(bool withAlpha)
    {
        Align();
        ColorTransform t;
        // The add flag comes first in the bits, but the multiply terms are read before the add
        // terms.
        const bool hasAdd = Flag(), hasMult = Flag();
        const unsigned n = UB(4);
        const auto terms = [&](int32_t& r, int32_t& g, int32_t& b, int32_t& a) {
            r = SB(n);
            g = SB(n);
            b = SB(n);
            if (withAlpha)
                a = SB(n);
        };
        if (hasMult)
            terms(t.rMult, t.gMult, t.bMult, t.aMult);
        if (hasAdd)
            terms(t.rAdd, t.gAdd, t.bAdd, t.aAdd);
        Align();
        return t;
    }
    Rgba ReadRgb()
    {
        Rgba c;
        c.r = U8();
        c.g = U8();
        c.b = U8();
        return c;
    }
    Rgba ReadRgba()
    {
        Rgba c = ReadRgb();
        c.a = U8();
        return c;
    }

private:
    void Need(size_t n) const
    {
        // Written as a subtraction because pos_ never exceeds size_, so a huge n cannot wrap
        // around as pos_ + n could.
        if (n > size_ - pos_)
            throw FormatError("record runs past the end of its tag");
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    uint8_t cur_ = 0;
    unsigned bit_ = 0;
};

} // namespace swf
