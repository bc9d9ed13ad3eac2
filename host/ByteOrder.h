#pragma once
// Unsigned integers as file formats store them: least significant byte first.

#include <cstdint>

namespace host {

// The unsigned integer of the bytes (at most 8) from p on.
inline std::uint64_t ReadLittleEndian(const std::uint8_t* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

} // namespace host
