#pragma once
// Junk for sound files, as bad copies and broken downloads leave it.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace testsupport {

enum class Junk { Random, Zeros, FakeOggPageHeaders };

// `bytes` of junk: pseudo-random bytes, zeros, or Ogg page headers whose
// checksums fail, one after another, each claiming the largest body a page
// can have (255 segments of 255 bytes).
inline std::string MakeJunk(Junk kind, std::uint64_t bytes)
{
    std::string junk(bytes, '\0');
    switch (kind) {
    case Junk::Random: {
        std::mt19937 random(7);
        for (char& c : junk)
            c = static_cast<char>(random());
        break;
    }
    case Junk::Zeros: break;
    case Junk::FakeOggPageHeaders: {
        // Capture pattern, version 0, type, position, serial and page
        // number, a wrong checksum, 255 segments and their sizes.
        std::string header = std::string("OggS", 5) + std::string(17, '\x01') + "\xde\xad\xbe\xef";
        header += std::string(256, '\xff');
        for (std::size_t at = 0; at < junk.size(); at += header.size())
            junk.replace(at, std::min(header.size(), junk.size() - at), header, 0, junk.size() - at);
        break;
    }
    }
    return junk;
}

}  // namespace testsupport
