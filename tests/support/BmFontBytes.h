#pragma once
// Pieces of a binary font description: little-endian numbers and blocks.

#include <cstdint>
#include <string>

inline std::string U16(int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
inline std::string Block(int type, const std::string& content) {
    return std::string(1, char(type)) + U32(static_cast<uint32_t>(content.size())) + content;
}
