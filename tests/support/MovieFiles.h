#pragma once
// Small Ogg Theora files for tests and benchmarks (see
// tools/moviefile/MovieEncoder.h), written to files, and the page layout of
// such files.

#include <fstream>
#include <string>
#include <vector>

#include "tools/moviefile/MovieEncoder.h"

namespace testsupport {

using moviefile::EncodeMovie;
using moviefile::MovieFrame;
using moviefile::MoviePlanes;
using moviefile::MovieSpec;
using moviefile::YCbCr;

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && static_cast<bool>(file);
}

inline bool WriteMovie(const std::string& path, const MovieSpec& spec)
{
    return WriteBytes(path, EncodeMovie(spec));
}

// Where each Ogg page of the file starts.
inline std::vector<size_t> PageOffsets(const std::string& bytes)
{
    std::vector<size_t> offsets;
    for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 4))
        offsets.push_back(at);
    return offsets;
}

}  // namespace testsupport
